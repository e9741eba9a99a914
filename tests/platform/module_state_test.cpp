/*
 * Drives a pretend module through AfxDllMain to check three things: attach runs InitInstance
 * within the module's own state and then returns to the program's state; detach runs ExitInstance
 * just once; a failed start refuses the attach. A last test follows CWinApp's message map to its
 * base.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/cwinapp.h"

namespace {

// An application object that records its start-up and exit.
class RecordingApp : public CWinApp {
  public:
    RecordingApp(BOOL start_result, std::vector<std::string>& calls)
        : m_start_result(start_result), m_calls(calls) {}
    BOOL InitInstance() override {
        m_calls.push_back(AfxGetApp() == this ? "start in own state" : "start elsewhere");
        return m_start_result;
    }
    int ExitInstance() override {
        m_calls.push_back("exit");
        return 0;
    }

  private:
    BOOL m_start_result;
    std::vector<std::string>& m_calls;
};

// Loads a pretend module: its state first, then its application object.
struct PretendModule {
    // Members are built in declaration order, so began's comma expression begins the module load
    // on state before app is built, which is how app becomes state's current application. The
    // destructor ends the module before app is destroyed.
    PretendModule(BOOL start_result, std::vector<std::string>& calls)
        : began((AfxBeginModuleLoad(&state), true)), app(start_result, calls) {}
    ~PretendModule() { AfxEndModule(&state); }
    AFX_MODULE_STATE state;
    bool began;
    RecordingApp app;
};

TEST(ModuleStateTest, AttachStartsTheModulesAppAndDetachEndsIt) {
    AFX_MODULE_STATE* const program = AfxGetModuleState();
    std::vector<std::string> calls;
    {
        PretendModule module(TRUE, calls);
        EXPECT_EQ(module.state.m_pCurrentWinApp, &module.app);
        // The module's address serves only as a distinct handle to compare after attach.
        const auto instance = reinterpret_cast<HINSTANCE>(&module);
        EXPECT_TRUE(AfxDllMain(&module.state, instance, DLL_PROCESS_ATTACH));
        EXPECT_EQ(AfxGetModuleState(), program);
        EXPECT_EQ(module.state.m_hCurrentInstanceHandle, instance);
        {
            AFX_MANAGE_STATE(&module.state);
            EXPECT_EQ(AfxGetInstanceHandle(), instance);
        }
        EXPECT_TRUE(AfxDllMain(&module.state, instance, DLL_PROCESS_DETACH));
        // A second detach is still accepted, yet it adds no second exit to the calls.
        EXPECT_TRUE(AfxDllMain(&module.state, instance, DLL_PROCESS_DETACH));
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"start in own state", "exit"}));
    EXPECT_EQ(AfxGetModuleState(), program);
}

TEST(ModuleStateTest, FailedStartExitsOnceAndRefusesTheAttach) {
    std::vector<std::string> calls;
    {
        PretendModule module(FALSE, calls);
        EXPECT_FALSE(AfxDllMain(&module.state, nullptr, DLL_PROCESS_ATTACH));
        EXPECT_TRUE(AfxDllMain(&module.state, nullptr, DLL_PROCESS_DETACH));
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"start in own state", "exit"}));
}

TEST(ModuleStateTest, MessageMapOfTheApplicationClassIsEmpty) {
    const AFX_MSGMAP* map = CWinApp::GetThisMessageMap();
    ASSERT_NE(map, nullptr);
    // An entry with message 0 ends a map, so both maps are empty, and CCmdTarget's having no base
    // ends the chain.
    EXPECT_EQ(map->lpEntries[0].nMessage, 0u);
    const AFX_MSGMAP* base = map->pfnGetBaseMap();
    ASSERT_EQ(base, CCmdTarget::GetThisMessageMap());
    EXPECT_EQ(base->lpEntries[0].nMessage, 0u);
    EXPECT_EQ(base->pfnGetBaseMap(), nullptr);
}

} // namespace
