// The Media Detailed Settings dialog over stored values and what the user
// does, with the caller's exchange protocol around it: copy in, run, copy
// back only after OK.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "shared/language_tables.h"
#include "tests/ui/ui_fixture.h"
#include "ui/dlg_detail_setting.h"
#include "ui/resource_ids.h"

namespace {

using dialog_driver::DialogDriver;

// PaperHeadEdge, DryScan, DryPage, SaftyLead, CutSpeed, HeadAdjust.
using Settings = std::array<int, 6>;

// Fills the globals the dialog reads when it opens, in the order the Settings comment gives.
void copy_in(const Settings& settings) {
    g_DetailPaperHeadEdge = settings[0];
    g_DetailDryScan = settings[1];
    g_DetailDryPage = settings[2];
    g_DetailSaftyLead = settings[3];
    g_DetailCutSpeed = settings[4];
    g_DetailHeadAdjust = settings[5];
}

// Reads the globals back in the same order as copy_in.
Settings exchange_values() {
    return {g_DetailPaperHeadEdge, g_DetailDryScan,  g_DetailDryPage,
            g_DetailSaftyLead,     g_DetailCutSpeed, g_DetailHeadAdjust};
}

// The row a list shows: the stored one, none when it is past the end.
int shown_row(int stored, int rows) {
    // For example, shown_row(9, 7) and shown_row(-1, 3) give -1, and shown_row(3, 9) gives 3.
    return stored >= 0 && stored < rows ? stored : -1;
}

struct Action {
    const char* name;
    std::function<void(DialogDriver&)> act;
    // The result DoModal is expected to return.
    INT_PTR result;
    // The settings after the run, from those before it.
    std::function<Settings(const Settings&)> after;
};

// Value-initialised, so all six values are 0; this is what Defaults then OK leaves.
const Settings zeros{};

const std::vector<Action>& actions() {
    static const std::vector<Action> all = {
        {"OK", [](DialogDriver& d) { d.click(IDOK); }, IDOK, [](const Settings& s) { return s; }},
        {"select then OK",
         [](DialogDriver& d) {
             d.select(IDC_DRY_PAGE, 4);
             d.select(IDC_CUT_SPEED, 2);
             d.click(IDOK);
         },
         IDOK,
         [](const Settings& s) {
             Settings changed = s;
             // Index 2 is DryPage and index 4 is CutSpeed, matching the rows picked above.
             changed[2] = 4;
             changed[4] = 2;
             return changed;
         }},
        {"Defaults then OK",
         [](DialogDriver& d) {
             d.click(IDC_DETAIL_DEFAULTS);
             for (const int list : {IDC_DRY_PAGE, IDC_DRY_SCAN, IDC_SAFTY_LEAD, IDC_CUT_SPEED}) {
                 EXPECT_EQ(d.selected(list), 0) << "Printer Default";
             }
             EXPECT_FALSE(d.checked(IDC_PAPER_HEAD_EDGE));
             EXPECT_FALSE(d.checked(IDC_HEAD_ADJUST));
             d.click(IDOK);
         },
         IDOK, [](const Settings&) { return zeros; }},
        {"Defaults then Cancel",
         [](DialogDriver& d) {
             d.click(IDC_DETAIL_DEFAULTS);
             d.click(IDCANCEL);
         },
         IDCANCEL, [](const Settings& s) { return s; }},
        {"select then Cancel",
         [](DialogDriver& d) {
             d.select(IDC_SAFTY_LEAD, 1);
             d.click(IDCANCEL);
         },
         IDCANCEL, [](const Settings& s) { return s; }},
        {"Escape", [](DialogDriver& d) { d.press_escape(); }, IDCANCEL,
         [](const Settings& s) { return s; }},
    };
    return all;
}

class DetailDialogTest : public UiTest {
  protected:
    // The labels of a table as the list should show them.
    template <std::size_t N>
    static std::vector<std::u16string> labels(const std::array<OptionRow, N>& table,
                                              unsigned code_page) {
        std::vector<std::u16string> texts;
        // Every row of the table except the last becomes a label.
        for (std::size_t row = 0; row + 1 < N; ++row) {
            // Decoded with the build's code page, not the process's.
            texts.push_back(platform::widened(code_page, field_text(table[row].label)));
        }
        return texts;
    }

    // What the user sees on opening, checked against the stored settings.
    static void expect_opened_on(DialogDriver& d, const Settings& stored) {
        const LanguageTables& tables = *language_build().tables;
        const unsigned code_page = tables.code_page;
        EXPECT_EQ(d.items(IDC_DRY_SCAN), labels(tables.DryScanTable, code_page));
        EXPECT_EQ(d.items(IDC_DRY_PAGE), labels(tables.DryPageTable, code_page));
        EXPECT_EQ(d.items(IDC_SAFTY_LEAD), labels(tables.SaftyLeadTable, code_page));
        EXPECT_EQ(d.items(IDC_CUT_SPEED), labels(tables.CutSpeedTable, code_page));
        // The row counts 7, 9, 3 and 4 are the list lengths used to judge a stored row.
        EXPECT_EQ(d.selected(IDC_DRY_SCAN), shown_row(stored[1], 7));
        EXPECT_EQ(d.selected(IDC_DRY_PAGE), shown_row(stored[2], 9));
        EXPECT_EQ(d.selected(IDC_SAFTY_LEAD), shown_row(stored[3], 3));
        EXPECT_EQ(d.selected(IDC_CUT_SPEED), shown_row(stored[4], 4));
        EXPECT_FALSE(d.visible(IDC_PAPER_HEAD_EDGE));
        EXPECT_FALSE(d.enabled(IDC_PAPER_HEAD_EDGE));
        EXPECT_FALSE(d.visible(IDC_HEAD_ADJUST));
        // Head adjust is hidden yet enabled, unlike paper head edge, which is hidden and disabled.
        EXPECT_TRUE(d.enabled(IDC_HEAD_ADJUST));
        EXPECT_EQ(d.checked(IDC_PAPER_HEAD_EDGE), stored[0] != 0);
        EXPECT_EQ(d.checked(IDC_HEAD_ADJUST), stored[5] != 0);
    }
};

// Runs every action on every stored set, with a fresh dialog for each pairing.
TEST_F(DetailDialogTest, StoredValuesAndUserActions) {
    const std::vector<Settings> stored_sets = {
        zeros,
        {1, 6, 8, 2, 3, 1},
        // Rows past the ends and the list error stay as they were.
        {0, 9, 3, -1, 4, 7},
    };
    for (const Settings& stored : stored_sets) {
        for (const Action& action : actions()) {
            SCOPED_TRACE(testing::Message() << action.name << " on " << stored[1] << ","
                                            << stored[2] << "," << stored[3] << "," << stored[4]);
            // Plays the caller's copy, which is refreshed from the globals only when the result is
            // IDOK.
            Settings settings = stored;
            copy_in(settings);
            // Queued before DoModal, so the checks run as soon as the dialog opens.
            user.push(IDD_DETAIL_SETTING, [&](DialogDriver& d) {
                expect_opened_on(d, stored);
                action.act(d);
            });
            CDlgDetailSetting dialog;
            const INT_PTR result = dialog.DoModal();
            EXPECT_EQ(result, action.result);
            if (result == IDOK) {
                settings = exchange_values();
            }
            EXPECT_EQ(settings, action.after(stored));
        }
    }
}

// Handlers write the globals as soon as the user acts, not at OK, so a caller must keep its own
// copy in order to drop a cancelled run.
TEST_F(DetailDialogTest, HandlersChangeTheExchangeValuesAtOnce) {
    copy_in({1, 2, 3, 1, 1, 0});
    user.push(IDD_DETAIL_SETTING, [](DialogDriver& d) {
        d.select(IDC_DRY_SCAN, 5);
        EXPECT_EQ(g_DetailDryScan, 5);
        d.click(IDC_DETAIL_DEFAULTS);
        // Defaults clears the hidden paper head edge and head adjust flags as well.
        EXPECT_EQ(exchange_values(), zeros) << "the hidden flags included";
        d.click(IDCANCEL);
    });
    CDlgDetailSetting dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(exchange_values(), zeros)
        << "a cancelled run leaves its values for the caller to drop";
}

TEST_F(DetailDialogTest, JapaneseBuildShowsItsLabelsFromCodePage932) {
    // Switches to the Japanese build, whose tables are decoded with code page 932.
    select_language_build(language_builds::japanese);
    copy_in(zeros);
    user.push(IDD_DETAIL_SETTING, [](DialogDriver& d) {
        EXPECT_EQ(d.items(IDC_DRY_PAGE).front(), u"プリンタ既定値");
        EXPECT_EQ(d.items(IDC_SAFTY_LEAD).back(), u"20mm");
        EXPECT_EQ(d.text(IDC_DETAIL_DEFAULTS), u"標準に戻す(&D)");
        d.press_escape();
    });
    CDlgDetailSetting dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(DetailDialogTest, LabelsFollowTheBuildsCodePageNotTheProcesss) {
    select_language_build(language_builds::french);
    // The process page is set to 932 while the build is French, so correct French text shows that
    // the build's page was used.
    platform::set_ansi_code_page(932);
    copy_in(zeros);
    user.push(IDD_DETAIL_SETTING, [](DialogDriver& d) {
        EXPECT_EQ(d.items(IDC_DRY_PAGE).front(), u"Valeur par défaut de l'imprimante");
        d.press_escape();
    });
    CDlgDetailSetting dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Sets the process code page back to 1252 for the tests that follow; the EXPECTs above do not
    // return early, so this line runs.
    platform::set_ansi_code_page(1252);
}

} // namespace
