/*
 * Checks the host allocator behind HT_Object and the reference counts that HT_Smart_Pointer keeps
 * in smart_pointer_pool. Allocations are counted as live objects and releases are logged by type
 * name. Faults are injected by the ordinal of an allocation or by type name. host_new<T> passes T
 * to the allocator, while a plain new-expression reaches it only as HT_Object, as the release log
 * shows. TearDown clears injected faults so none carry into the next test.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/host/ht_object.h"
#include "platform/host/ht_smart_pointer.h"

namespace {

class Counted : public HT_Object {
  public:
    // destroyed is optional; when given, the destructor counts itself there.
    explicit Counted(int* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~Counted() override {
        if (m_destroyed != nullptr) {
            ++*m_destroyed;
        }
    }

  private:
    int* m_destroyed;
};

class Refusing : public HT_Object {
  public:
    // Throwing from the constructor shows whether the memory already allocated is given back.
    Refusing() { throw std::runtime_error("refused"); }
};

class HostAllocatorTest : public testing::Test {
  protected:
    void TearDown() override { host_allocator::reset_faults(); }
};

TEST_F(HostAllocatorTest, CountsLiveObjectsAndLogsReleasesByType) {
    // Counts are taken relative to before, since other objects may already be alive.
    const std::size_t before = host_allocator::live_objects();
    host_allocator::start_release_log();
    Counted* first = host_new<Counted>();
    auto* second = new Counted;
    EXPECT_EQ(host_allocator::live_objects(), before + 2);
    delete first;
    delete second;
    EXPECT_EQ(host_allocator::live_objects(), before);
    // A plain new-expression cannot tell the allocator its type.
    EXPECT_EQ(host_allocator::take_release_log(),
              (std::vector<std::string>{"(anonymous namespace)::Counted", "HT_Object"}));
}

TEST_F(HostAllocatorTest, FailingAllocationSkipsTheConstructor) {
    int destroyed = 0;
    // Only the second allocation fails. The plain new returns nullptr instead of throwing, and no
    // constructor runs; the first and third allocations succeed.
    host_allocator::fail_nth_allocation(2);
    std::unique_ptr<Counted> first(new Counted(&destroyed));
    Counted* second = new Counted(&destroyed);
    std::unique_ptr<Counted> third(host_new<Counted>(&destroyed));
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(third, nullptr);
}

TEST_F(HostAllocatorTest, FailsEveryAllocationOfANamedType) {
    // Every allocation of this type name fails until reset_faults, and a later host_new succeeds
    // again.
    host_allocator::fail_allocations_of("(anonymous namespace)::Counted");
    EXPECT_EQ(host_new<Counted>(), nullptr);
    EXPECT_EQ(host_new<Counted>(), nullptr);
    host_allocator::reset_faults();
    std::unique_ptr<Counted> made(host_new<Counted>());
    EXPECT_NE(made, nullptr);
}

TEST_F(HostAllocatorTest, ThrowingConstructorReturnsItsMemory) {
    const std::size_t before = host_allocator::live_objects();
    // Both forms throw the constructor's exception, and the live count returns to before, so the
    // memory went back.
    EXPECT_THROW(host_new<Refusing>(), std::runtime_error);
    EXPECT_THROW(new Refusing, std::runtime_error);
    EXPECT_EQ(host_allocator::live_objects(), before);
}

TEST(SmartPointerTest, LastReleaseDestroysOnce) {
    int destroyed = 0;
    auto* object = host_new<Counted>(&destroyed);
    {
        // All three pointers, including the base-type copy and the one made again from the raw
        // pointer, share one count the pool keeps per object. Dropping two leaves 1; the scope's
        // end drops the last, destroys once, and the pool count falls to 0.
        HT_Smart_Pointer<Counted> first(object);
        HT_Smart_Pointer<HT_Object> second = first;
        HT_Smart_Pointer<Counted> third(object);
        EXPECT_EQ(smart_pointer_pool::reference_count(object), 3);
        first.release();
        third = HT_Smart_Pointer<Counted>();
        EXPECT_EQ(destroyed, 0);
        EXPECT_EQ(smart_pointer_pool::reference_count(object), 1);
    }
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(smart_pointer_pool::reference_count(object), 0);
}

TEST(SmartPointerTest, ReleaseWithoutDestroyLeavesTheObjectToItsOwner) {
    int destroyed = 0;
    std::unique_ptr<Counted> owned(host_new<Counted>(&destroyed));
    HT_Smart_Pointer<Counted> borrowed(owned.get());
    // The pointer empties and the pool forgets the object without destroying it; deleting stays
    // with the unique_ptr.
    borrowed.release_without_destroy();
    EXPECT_FALSE(borrowed);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(smart_pointer_pool::reference_count(owned.get()), 0);
    owned.reset();
    EXPECT_EQ(destroyed, 1);
}

} // namespace
