#pragma once

// Why page start refuses a page, and the box that tells the user.
#include <string_view>

enum class Page_Refusal {
    none,
    not_installed, // the media database cannot be used
    generic,       // a printer driver error: a failed query or file, a bad setting
    media,         // the medium is not known or not selectable
    quality,       // the print quality cannot be printed on the medium
};

// Shows the build's text of the refusal (naming the model where the text
// does) in a box with its caption: "Printing failed." for the
// not-installed and generic texts, "Illegal print setting" for the media
// and quality texts. Nothing for none.
void show_page_refusal(Page_Refusal refusal, std::u16string_view model_name);
