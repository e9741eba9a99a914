/*
 * Turns a page refusal into an error message box whose text and caption come from the active
 * language build.
 */
#include "device/page_refusal.h"

#include <string>

#include "platform/text/wide_format.h"
#include "platform/win/message_boxes.h"
#include "plotter_model/model_media_database.h"
#include "resources/builds/language_build.h"
#include "shared/language_tables.h"

void show_page_refusal(Page_Refusal refusal, std::u16string_view model_name) {
    const SharedTexts& texts = language_build().tables->texts;
    std::u16string text;
    // This is the caption that not_installed and generic keep. The media and quality cases replace
    // it.
    const char16_t* caption = texts.caption_printing_failed;
    switch (refusal) {
    case Page_Refusal::none:
        // None returns before any box is shown.
        return;
    case Page_Refusal::not_installed:
        text = not_installed_message(model_name);
        break;
    case Page_Refusal::generic:
        text = platform::format_wide(texts.driver_error, {model_name});
        break;
    case Page_Refusal::media:
        text = texts.media_not_specified;
        caption = texts.caption_illegal_setting;
        break;
    case Page_Refusal::quality:
        text = texts.quality_not_printable;
        caption = texts.caption_illegal_setting;
        break;
    }
    // The box has no owner window, and the call waits until the user dismisses it.
    MessageBoxW(nullptr, text.c_str(), caption, MB_ICONERROR);
}
