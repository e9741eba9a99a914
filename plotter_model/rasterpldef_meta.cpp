// The meta information of the plotter definition: what the host shows about
// the driver (version, path, company) and the printer model and family,
// whose texts come from the description file next to the plug-in.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/description/description_file.h"
#include "platform/host/compound_text.h"
#include "platform/host/pm_object.h"
#include "platform/mfc/afx_module_state.h"
#include "platform/text/wide_format.h"
#include "platform/win/files.h"
#include "platform/win/libraries.h"
#include "platform/win/os_version.h"
#include "platform/win/version_info.h"
#include "plotter_model/media_database_check.h"
#include "plotter_model/rasterpldef.h"
#include "plotter_model/rasterpldef_errors.h"
#include "shared/fixed_texts.h"

namespace {

// The driver's own version; initMetaCaps appends the media database's part to it.
constexpr const char16_t* driver_version = u"1.23";
constexpr const char16_t* company_name = u"Brevik Inc.";
constexpr UINT company_text_id = 2;
// Room, in wide characters, for the company pattern that LoadStringW reads; a longer text is cut
// to fit.
constexpr int company_text_capacity = 4096;
// The description file's node under which the driver's nodes lie; the descriptor and info paths
// are built beneath it.
constexpr const char16_t* driver_directory_node = u"\\DPIA_directory";
// A node of this kind holds no driver's texts.
constexpr int refused_node_kind = 3;

// All failures of the meta information are HT_Error 103 located at initMetaCaps, with detail
// naming what is missing.
[[noreturn]] void throw_meta_error(const char16_t* detail) {
    throw_definition_error(103, method_label::init_meta_caps, detail);
}

// The resource library's text for id 2 (" by %s") with the company for its
// one "%s". The text is a separate, replaceable file's: nothing else in it
// is taken as a conversion.
std::u16string company_text() {
    std::vector<WCHAR> pattern(company_text_capacity, u'\0');
    const int length =
        LoadStringW(get_resource_module(), company_text_id, pattern.data(), company_text_capacity);
    // LoadStringW returns 0 when the id is missing, and the pattern is then empty; a negative
    // length is treated the same way.
    return platform::format_wide(std::u16string_view(pattern.data(), length > 0 ? length : 0),
                                 {company_name});
}

// "<platform id>,<major>,<minor>"; zeros when the version cannot be had.
std::u16string os_text() {
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExW(&version)) {
        // A failed query resets the struct, so the text is "0,0,0" rather than partly filled
        // values.
        version = OSVERSIONINFOW{};
    }
    return platform::format_wide(
        u"%d,%d,%d", {version.dwPlatformId, version.dwMajorVersion, version.dwMinorVersion});
}

// The file's test-open, so that a missing file is told apart from one the
// reader cannot parse.
void expect_description_file(const std::u16string& path) {
    // The file is opened only to learn whether it can be read, and is closed at once before the
    // reader opens it.
    std::FILE* file = _wfopen(path.c_str(), u"r");
    if (file == nullptr) {
        throw_meta_error(u"DRC File");
    }
    std::fclose(file);
}

void load_description_file(PM_Object& reader, const std::u16string& path) {
    try {
        reader.load(path.c_str(), 5, u"\\");
    } catch (HT_Exception* exception) {
        // The reader throws HT_Exception pointers. A non-null pointer gets initMetaCaps added to
        // its trace, and the same pointer is rethrown.
        if (exception != nullptr) {
            exception->add_trace(method_label::init_meta_caps);
        }
        throw;
    }
}

// A property's value. The buffer holds the reported bytes rounded up to
// whole wide characters plus a terminator, zero-filled, so that an odd
// size cannot leave the text unterminated.
std::u16string property_text(const PM_Object& reader, const std::u16string& path) {
    const long bytes = reader.getPropertySize(path.c_str(), -1);
    // A missing or empty property reports 0 or less and is a descriptor error.
    if (bytes <= 0) {
        throw_meta_error(u"descriptor");
    }
    // Example: 7 bytes give (7+1)/2 = 4 units for the data plus 1 for the terminator, 5 in all; 8
    // bytes also give 4 + 1 = 5.
    const std::size_t units = (static_cast<std::size_t>(bytes) + 1) / 2 + 1;
    // The nothrow new with () zero-fills the buffer, and a failed allocation becomes a 103 error
    // instead of std::bad_alloc.
    const std::unique_ptr<char16_t[]> buffer(new (std::nothrow) char16_t[units]());
    if (!buffer) {
        throw_meta_error(u"descriptor");
    }
    reader.GetProperty(path.c_str(), buffer.get(), bytes, -1);
    // The last unit is zeroed again after the read, so the copy below always stops inside the
    // buffer.
    buffer[units - 1] = u'\0';
    // The copy runs to the first zero, so an embedded zero shortens the text.
    return buffer.get();
}

struct CompoundText {
    HT_String family;
    HT_String model;
};

// Reads the property at <directory node>\<node name>\<property> and splits it into a family half
// and a model half; a text that extract_compound_str_ex cannot split is a descriptor error.
CompoundText split_property(const PM_Object& reader, const std::u16string& node_name,
                            const char16_t* property) {
    const std::u16string text = property_text(reader, std::u16string(driver_directory_node) +
                                                          u"\\" + node_name + u"\\" + property);
    CompoundText parts;
    if (!extract_compound_str_ex(text.c_str(), parts.family, parts.model)) {
        throw_meta_error(u"descriptor");
    }
    return parts;
}

} // namespace

void HT_RASTER_Plotter_Definition::initMetaCaps() {
    // meta is released to the definition at the end. model and family stay owned here and are
    // freed on return, which includes every throw below.
    std::unique_ptr<HT_Meta_Capabilities> meta(m_cf->HD_Create_Meta_Capabilities());
    const std::unique_ptr<HT_Model> model(m_cf->HD_Create_Model());
    const std::unique_ptr<HT_Family> family(m_cf->HD_Create_Family());
    // One test covers all three objects, and the detail names them together.
    if (!meta || !model || !family) {
        throw_definition_error(100, method_label::init_meta_caps, u"pmeta_pmodel_pfamily");
    }

    // check_media_database runs here on every construction. Its 8-bit text is widened with the
    // ANSI code page and appended, for example "1.23" followed by " - CLIP DB Version ...".
    meta->set_version_text(driver_version + platform::widened(CP_ACP, check_media_database()));
    meta->set_numeric_item(0);

    HT_String driver_path;
    // An empty path also fails, since the locale and the description file are both found from it.
    if (!getDriverPathName(driver_path) || driver_path.is_empty()) {
        throw_meta_error(u"driverPathName");
    }
    meta->set_driver_path(driver_path.str());
    meta->set_company_text(company_text());

    family->set_numeric_item(0);
    model->set_numeric_item(2, 0);
    model->set_numeric_item(1, 0);
    for (const int item : {0, 1, 4, 2, 3, 5}) {
        model->set_text_item(item, u"");
    }
    model->set_os_text(os_text());
    HT_String locale;
    // The locale comes from the version resource of the module at the path just read.
    if (!getDriverLocale(driver_path.c_str(), locale)) {
        throw_meta_error(u"driverlocale");
    }
    model->set_locale_text(locale.str());
    model->set_flag(true);
    model->set_numeric_item(0, 0);
    // The (5, 4) pair among these four is the same pair the capability loader adds to the IO
    // capabilities.
    model->set_pairs({{5, 3}, {5, 4}, {5, 7}, {5, 8}});

    const std::u16string description_path = platform::description_file_path(driver_path.str());
    // The test-open comes first, so a missing file is reported as "DRC File" rather than as a load
    // error from the reader.
    expect_description_file(description_path);
    // The reader reports through the definition's error handler.
    const auto reader = made_for_definition(host_new<PM_Object>(get_error_handler()), u"pm_object");
    load_description_file(*reader, description_path);
    const auto iterator =
        made_for_definition(reader->newIterator(driver_directory_node, 1), u"pIter");
    // Only the first node under the directory node is used.
    const PM_Node* node = iterator->nextNode();
    // No node, or a node of the refused kind, is a node_name error.
    if (node == nullptr || node->getKind() == refused_node_kind) {
        throw_meta_error(u"node_name");
    }
    // Both properties come from the same node; the family takes the first half of each and the
    // model the second.
    const CompoundText descriptor = split_property(*reader, node->getName(), u"descriptor");
    const CompoundText info = split_property(*reader, node->getName(), u"info");
    family->set_descriptor(descriptor.family.str());
    model->set_descriptor(descriptor.model.str());
    family->set_info(info.family.str());
    model->set_info(info.model.str());

    // The parts are attached only after every read has succeeded, so any earlier throw frees all
    // three objects.
    meta->set_family(family.get());
    meta->set_model(model.get());
    set_meta_capabilities(meta.release());
}

bool HT_RASTER_Plotter_Definition::getDriverPathName(HT_String& text) {
    // The text is cleared first, so every false return and every throw leaves it empty.
    text = u"";
    // The module state makes AfxGetInstanceHandle return this plug-in's module, not the host's.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const HMODULE module = AfxGetInstanceHandle();
    if (module == nullptr) {
        throw_definition_error(100, kDefinitionSource, u"procmodule");
    }
    // A read that fills the buffer may have been cut: try again with twice the room.
    DWORD capacity = 32;
    DWORD length = 0;
    std::unique_ptr<WCHAR[]> buffer;
    // Capacity runs 64, 128, 256 and so on. Example: for a 100-character path, 64 is cut (the call
    // returns 64, and 65 >= 64 retries), while 128 gives 100, and 101 < 128 ends the loop.
    do {
        capacity *= 2;
        buffer.reset(new (std::nothrow) WCHAR[capacity]);
        if (!buffer) {
            throw_definition_error(100, kDefinitionSource, u"buffer");
        }
        length = GetModuleFileNameW(module, buffer.get(), capacity);
    } while (length != 0 && length + 1 >= capacity);
    if (length == 0) {
        return false;
    }
    text = std::u16string(buffer.get(), length);
    return true;
}

bool HT_RASTER_Plotter_Definition::getDriverLocale(const char16_t* module_path, HT_String& text) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(module_path, &handle);
    // A module without a version resource gives size 0.
    if (size == 0) {
        return false;
    }
    const std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[size]);
    if (!block || !GetFileVersionInfoW(module_path, handle, size, block.get())) {
        return false;
    }
    void* value = nullptr;
    UINT length = 0;
    // The translation table is a run of 4-byte records: a language WORD followed by a code-page
    // WORD.
    if (!VerQueryValueW(block.get(), u"\\VarFileInfo\\Translation", &value, &length)) {
        return false;
    }
    const auto* entries = static_cast<const BYTE*>(value);
    // Only whole records are read; a trailing fragment shorter than 4 bytes is skipped.
    for (UINT offset = 0; offset + 4 <= length; offset += 4) {
        WORD language = 0;
        WORD code_page = 0;
        // memcpy reads each WORD without assuming its alignment in the block.
        std::memcpy(&language, entries + offset, sizeof language);
        std::memcpy(&code_page, entries + offset + 2, sizeof code_page);
        // Example: language 0x0007 with code page 0x0001 gives 0x00010007, which is written as
        // "10007".
        const auto entry =
            static_cast<unsigned>(language) | (static_cast<unsigned>(code_page) << 16);
        // Only the first entry has no leading comma, so two entries give, for example,
        // "10007,20009".
        text += platform::format_wide(offset == 0 ? u"%X" : u",%X", {entry});
    }
    return true;
}
