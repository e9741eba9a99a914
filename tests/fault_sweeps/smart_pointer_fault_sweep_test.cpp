// Counted references while each allocation of the host's pool of counts
// fails in turn: a reference that goes uncounted keeps its object alive for
// good, so that no holder is left with an object that the others destroyed.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "platform/host/ht_object.h"
#include "platform/host/ht_smart_pointer.h"
#include "tests/fault_sweeps/fault_injection.h"

namespace {

using fault_injection::Fault;

class Watched : public HT_Object {
  public:
    explicit Watched(bool& destroyed) : m_destroyed(destroyed) {}
    ~Watched() override { m_destroyed = true; }

  private:
    bool& m_destroyed;
};

TEST(SmartPointerFaultSweep, NoObjectIsDestroyedWhileAReferenceToItIsHeld) {
    for (std::uint64_t n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "allocation " << n);
        bool destroyed = false;
        Watched* const object = host_new<Watched>(destroyed);
        ASSERT_NE(object, nullptr);
        fault_injection::fail_nth(Fault::allocation, n);
        std::optional<HT_Smart_Pointer<Watched>> first(std::in_place, object);
        {
            // The second reference outlives the third, and the first both.
            const HT_Smart_Pointer<Watched> second(*first);
            { const HT_Smart_Pointer<Watched> third(second); }
            EXPECT_FALSE(destroyed);
        }
        const fault_injection::Tally tally = fault_injection::stop();
        EXPECT_FALSE(destroyed);
        first.reset();
        if (!tally.failed) {
            EXPECT_TRUE(destroyed) << "the last reference destroys the object";
            break;
        }
    }
}

} // namespace
