// The dialog templates of every language build, as data: the controls the
// dialogs address are there with the class they expect, states are those
// of the template tables, texts read in the build's code page, and no two
// controls of a template share a mnemonic.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "resources/builds/language_build.h"
#include "resources/builds/resource_library_dialogs.h"
#include "resources/tables/dialog_templates.h"
#include "ui/resource_ids.h"

namespace {

// One control a template must hold: its id and the window class name its item must carry, compared
// as UTF-16 text in HoldEveryAddressedControl.
struct Control {
    int id;
    const char16_t* window_class;
};

// The controls the dialogs' code reaches, by template.
const std::map<UINT, std::vector<Control>>& addressed_controls() {
    // Built on first call and shared by all three tests. Each test walks only these three
    // templates, so a template left out of this map is checked by none of them.
    static const std::map<UINT, std::vector<Control>> controls = {
        {IDD_CUSTOM_SETTINGS,
         {{IDC_MEDIA_TYPE_LABEL, WC_STATIC},
          {IDC_MEDIA_TYPE, WC_COMBOBOX},
          {IDC_SETTINGS, WC_BUTTON},
          {IDC_PRINT_PRIORITY_LABEL, WC_STATIC},
          {IDC_PRINT_PRIORITY, WC_COMBOBOX},
          {IDC_PRINT_QUALITY_LABEL, WC_STATIC},
          {IDC_PRINT_QUALITY, WC_COMBOBOX},
          {IDC_COLOR_MODE_LABEL, WC_STATIC},
          {IDC_COLOR_MODE, WC_COMBOBOX},
          {IDC_COLOR_MATCHING_LABEL, WC_STATIC},
          {IDC_COLOR_MATCHING, WC_COMBOBOX},
          {IDC_BRIGHTNESS_LABEL, WC_STATIC},
          {IDC_BRIGHTNESS_DARK, WC_STATIC},
          {IDC_BRIGHTNESS_LIGHT, WC_STATIC},
          {IDC_BRIGHTNESS_DARK_ICON, WC_STATIC},
          {IDC_BRIGHTNESS_LIGHT_ICON, WC_STATIC},
          {IDC_BRIGHTNESS, TRACKBAR_CLASS},
          {IDC_PALE_COLOR, WC_BUTTON},
          {IDOK, WC_BUTTON},
          {IDCANCEL, WC_BUTTON},
          {IDC_CUSTOM_DEFAULTS, WC_BUTTON},
          {IDC_HELP, WC_BUTTON}}},
        {IDD_DETAIL_SETTING,
         {{IDC_DRY_PAGE, WC_COMBOBOX},
          {IDC_DRY_SCAN, WC_COMBOBOX},
          {IDC_SAFTY_LEAD, WC_COMBOBOX},
          {IDC_CUT_SPEED, WC_COMBOBOX},
          {IDC_PAPER_HEAD_EDGE, WC_BUTTON},
          {IDC_HEAD_ADJUST, WC_BUTTON},
          {IDOK, WC_BUTTON},
          {IDCANCEL, WC_BUTTON},
          {IDC_DETAIL_DEFAULTS, WC_BUTTON}}},
        {IDD_PRINT_STATUS,
         {{IDC_STATUS_IMAGE_PROCESSING, WC_STATIC},
          {IDC_STATUS_PRINT_PAGES, WC_STATIC},
          {IDC_STATUS_CURRENT_PAGE, WC_STATIC}}},
    };
    return controls;
}

// Linear search over the template's items. It returns the first item with the id, so with
// duplicate ids only the first is seen, and nullptr when no item has it.
const DialogItemTemplate* find_item(const DialogTemplate& dialog, int id) {
    for (std::size_t index = 0; index < dialog.item_count; ++index) {
        if (dialog.items[index].id == id) {
            return &dialog.items[index];
        }
    }
    return nullptr;
}

// The text in the build's code page; fails the test on bytes it lacks.
std::u16string decoded(const DialogTemplate& dialog, const char* bytes) {
    // Empty input returns an empty string at once, without calling the conversion.
    if (*bytes == '\0') {
        return {};
    }
    // This first call has a null buffer, so it only asks for the size. With -1 as the length the
    // count includes the terminating null, so "OK" gives 3. MB_ERR_INVALID_CHARS makes bytes the
    // code page lacks return 0 instead of a replacement character.
    const int length =
        MultiByteToWideChar(dialog.code_page, MB_ERR_INVALID_CHARS, bytes, -1, nullptr, 0);
    // EXPECT rather than ASSERT: the failure is recorded, and a string is still returned so the
    // caller's checks go on.
    EXPECT_GT(length, 0) << "not text of code page " << dialog.code_page;
    // At least one unit is allocated, so the pop_back below stays valid when the size query failed
    // and returned 0.
    std::u16string text(static_cast<std::size_t>(length > 0 ? length : 1), u'\0');
    // After a failure, length is 0, which makes this another size query that writes nothing.
    MultiByteToWideChar(dialog.code_page, MB_ERR_INVALID_CHARS, bytes, -1, text.data(), length);
    // Drops the terminating null that the -1 length counted, so "OK" ends as two units. After a
    // failure the lone null is dropped and the result is empty.
    text.pop_back();
    return text;
}

// The character after a single '&', folded to upper case; 0 for none.
char16_t mnemonic(const std::u16string& text) {
    // The loop stops one before the end, so a trailing '&' has no following character and gives no
    // mnemonic.
    for (std::size_t at = 0; at + 1 < text.size(); ++at) {
        if (text[at] == u'&') {
            // "&&" is an escaped ampersand, not a mnemonic. The ++at below plus the loop's step
            // skip both characters, so "A&&B" gives 0, while "&&&x" gives 'X'.
            if (text[at + 1] != u'&') {
                const char16_t key = text[at + 1];
                // Only ASCII a to z is folded, so 'f' and 'F' clash. Any other character is
                // compared as it stands.
                return key >= u'a' && key <= u'z' ? key - u'a' + u'A' : key;
            }
            ++at;
        }
    }
    return 0;
}

// Each instance gets one language build. Its dialogs, ANSI code page and letter come from the
// pointer given by INSTANTIATE_TEST_SUITE_P.
class DialogTemplatesTest : public testing::TestWithParam<const LanguageBuild*> {
  protected:
    const LanguageBuild& build() const { return *GetParam(); }
};

TEST_P(DialogTemplatesTest, HoldEveryAddressedControl) {
    for (const auto& [template_id, controls] : addressed_controls()) {
        const DialogTemplate* dialog = build().dialogs->find(template_id);
        ASSERT_NE(dialog, nullptr) << template_id;
        // decoded() later reads the template's texts in this code page, so it must be the build's
        // ANSI one.
        EXPECT_EQ(dialog->code_page, build().ansi_code_page);
        // These are the totals of all items. The addressed controls are a subset, e.g. 22 of the
        // 27 items of IDD_CUSTOM_SETTINGS and 9 of 17 of IDD_DETAIL_SETTING, so the number of
        // other items is fixed too.
        const std::map<UINT, std::size_t> item_counts = {
            {IDD_CUSTOM_SETTINGS, 27}, {IDD_DETAIL_SETTING, 17}, {IDD_PRINT_STATUS, 3}};
        // at() throws for a template missing from this map, so a template added to
        // addressed_controls needs a count here as well.
        EXPECT_EQ(dialog->item_count, item_counts.at(template_id));
        for (const Control& control : controls) {
            const DialogItemTemplate* item = find_item(*dialog, control.id);
            // ASSERT ends the test here because the class check below dereferences item.
            ASSERT_NE(item, nullptr) << template_id << ": " << control.id;
            // Wrapping in u16string compares the class names' text rather than the pointers.
            EXPECT_EQ(std::u16string(item->window_class), control.window_class)
                << template_id << ": " << control.id;
        }
    }
}

TEST_P(DialogTemplatesTest, ShowOnlyWhatTheTemplateTablesShow) {
    for (const auto& [template_id, controls] : addressed_controls()) {
        // Dereferenced without a null check; a missing template is reported by
        // HoldEveryAddressedControl.
        const DialogTemplate& dialog = *build().dialogs->find(template_id);
        for (std::size_t index = 0; index < dialog.item_count; ++index) {
            const DialogItemTemplate& item = dialog.items[index];
            // Only the WS_VISIBLE and WS_DISABLED bits are compared, for every item and not only
            // the addressed ones. All items are visible and enabled except two.
            // IDC_PAPER_HEAD_EDGE is hidden and disabled, and IDC_HEAD_ADJUST is hidden but
            // enabled.
            DWORD expected = WS_VISIBLE;
            if (item.id == IDC_PAPER_HEAD_EDGE) {
                expected = WS_DISABLED;
            } else if (item.id == IDC_HEAD_ADJUST) {
                expected = 0;
            }
            EXPECT_EQ(item.style & (WS_VISIBLE | WS_DISABLED), expected) << item.id;
        }
        // The status template has no check box to test.
        if (template_id == IDD_PRINT_STATUS) {
            continue;
        }
        if (template_id == IDD_DETAIL_SETTING) {
            // Both detail check boxes must be BS_AUTOCHECKBOX, which toggles itself when clicked.
            // find_item's result is not null-checked here either.
            for (const int box : {IDC_PAPER_HEAD_EDGE, IDC_HEAD_ADJUST}) {
                EXPECT_EQ(find_item(dialog, box)->style & BS_TYPEMASK, BS_AUTOCHECKBOX);
            }
        } else {
            // BS_CHECKBOX does not toggle on a click, unlike BS_AUTOCHECKBOX, so its state changes
            // only when the program sets it.
            EXPECT_EQ(find_item(dialog, IDC_PALE_COLOR)->style & BS_TYPEMASK, BS_CHECKBOX)
                << "checked by the program only";
        }
    }
}

TEST_P(DialogTemplatesTest, TextsReadInTheCodePageWithOneMnemonicPerKey) {
    for (const auto& [template_id, controls] : addressed_controls()) {
        const DialogTemplate& dialog = *build().dialogs->find(template_id);
        // Caption and font name must be non-empty and readable in the code page; item texts may be
        // empty.
        EXPECT_FALSE(decoded(dialog, dialog.caption).empty());
        EXPECT_FALSE(decoded(dialog, dialog.face_name).empty());
        // Maps each folded mnemonic key to the first control that used it, so a clash can name
        // both controls.
        std::map<char16_t, int> keys;
        for (std::size_t index = 0; index < dialog.item_count; ++index) {
            const DialogItemTemplate& item = dialog.items[index];
            const std::u16string text = decoded(dialog, item.text);
            if (const char16_t key = mnemonic(text)) {
                // emplace leaves an existing key untouched and returns false, with where pointing
                // at the earlier control's entry.
                const auto [where, added] = keys.emplace(key, item.id);
                EXPECT_TRUE(added) << "dialog " << template_id << ": controls " << where->second
                                   << " and " << item.id << " share a mnemonic";
            }
        }
    }
}

// One instance per language build, named by the build's single letter. googletest needs these
// names to be unique and alphanumeric, so each build's letter must be too.
INSTANTIATE_TEST_SUITE_P(AllBuilds, DialogTemplatesTest, testing::ValuesIn(language_builds::all()),
                         [](const auto& info) { return std::string(1, info.param->letter); });

} // namespace
