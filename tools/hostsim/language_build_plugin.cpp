#include "tools/hostsim/language_build_plugin.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/description/description_file.h"
#include "platform/host/ht_caps_loader.h"
#include "platform/host/ht_exception.h"
#include "platform/host/ht_plotter_capabilities.h"
#include "platform/text/utf.h"
#include "platform/win/files.h"
#include "platform/win/libraries.h"
#include "platform/win/message_boxes.h"
#include "platform/win/module_image_check.h"
#include "tools/command_line/command_line.h"

namespace hostsim {
namespace {

constexpr const char* factory_constructor = "_ZN31HT_RASTER_Plotter_Class_FactoryC1Ev";
constexpr const char* factory_destructor = "_ZN31HT_RASTER_Plotter_Class_FactoryD1Ev";
constexpr const char* device_creator_name = "HD_Create_Plotter_Device";
// The module's entry point, which the load calls to start its class library
// and its application object: without it the module loads but its driver
// never starts, and fails at its first use for want of its own instance.
constexpr const char* entry_point_name = "DllMain";
// Every export the load and the host call, looked up when the build is
// loaded.
constexpr const char* host_calls[] = {entry_point_name, factory_constructor, factory_destructor,
                                      device_creator_name};

// The first export the load or the host calls that the module lacks, by
// has(name); null when it has them all.
template <typename Has> const char* first_lacking(const Has& has) {
    for (const char* name : host_calls) {
        if (!has(name)) {
            return name;
        }
    }
    return nullptr;
}

std::u16string module_path(const std::filesystem::path& folder, const LanguageBuild& build) {
    return platform::from_utf8((folder / plugin_file_name(build)).string());
}

// Sets the machine's code page for the time of the module's load.
unsigned switch_code_page(unsigned code_page) {
    const unsigned previous = GetACP();
    platform::set_ansi_code_page(code_page);
    return previous;
}

// The last load since the marks that was refused with the error, the
// module's own among them; null when there is none.
const platform::LibraryEvent* refused_with(DWORD error, std::size_t events_before) {
    const auto& events = platform::library_events();
    const platform::LibraryEvent* refused = nullptr;
    for (std::size_t index = events_before; index < events.size(); ++index) {
        if (events[index].kind == platform::LibraryEvent::Kind::load_refused &&
            events[index].error == error) {
            refused = &events[index];
        }
    }
    return refused;
}

// Whether the load, or that of a library the module's start-up loads, was
// refused for want of memory since the marks.
bool out_of_memory(const platform::LoadedPlugin& plugin, std::size_t events_before) {
    return plugin.load_error() == ERROR_NOT_ENOUGH_MEMORY ||
           refused_with(ERROR_NOT_ENOUGH_MEMORY, events_before) != nullptr;
}

// The refused load as a line tells it after the module's: its file, "it"
// for the module, and why, which may hold names from the file (a symbol the
// dynamic linker did not find) shown so that they cannot steer the terminal.
std::string refusal_of(const platform::LibraryEvent& refused, const std::u16string& module) {
    return (refused.path == module ? "it"
                                   : command_line::quoted(platform::to_native_path(refused.path))) +
           " " + command_line::printable(refused.reason);
}

// The first export the load or the host calls that the file of a module
// refused as damaged does not define, read from its dynamic symbol table: a
// byte changed in an export's name damages the module's hash table too, and
// the host is to learn that the name it calls is gone. Null when the file
// defines them all or its symbols cannot be read.
const char* export_lacking_in_file(const std::u16string& module) {
    std::vector<std::string> exports;
    if (platform::check_module_image(platform::to_native_path(module).c_str(), nullptr, &exports) ==
            platform::ModuleImage::no_memory ||
        exports.empty()) {
        return nullptr;
    }
    return first_lacking([&](const char* name) {
        return std::find(exports.begin(), exports.end(), name) != exports.end();
    });
}

// Why the host refused the module, in plain words: why its own load was
// refused, with the export it lacks when it was refused as damaged, or the
// message box its start-up showed and why each library it loads was refused.
std::string refusal_reason(const LanguageBuild& build, std::size_t boxes_before,
                           std::size_t events_before, const std::u16string& module) {
    std::string libraries;
    const auto& events = platform::library_events();
    for (std::size_t index = events_before; index < events.size(); ++index) {
        const platform::LibraryEvent& event = events[index];
        if (event.kind != platform::LibraryEvent::Kind::load_refused || event.reason.empty()) {
            continue;
        }
        if (event.path == module) {
            const char* lacking =
                event.error == ERROR_BAD_EXE_FORMAT ? export_lacking_in_file(module) : nullptr;
            return lacking != nullptr ? "it lacks the export " + std::string(lacking) + " and " +
                                            command_line::printable(event.reason)
                                      : refusal_of(event, module);
        }
        libraries += "; " + refusal_of(event, module);
    }
    std::string reason;
    if (const auto& boxes = platform::message_boxes(); boxes.size() > boxes_before) {
        reason = platform::to_utf8(boxes.back().text);
    }
    reason += reason.empty() && !libraries.empty() ? libraries.substr(2) : libraries;
    return reason.empty() ? "the host refuses to load " + plugin_file_name(build) : reason;
}

// The build's description file that the host refuses, and why.
BuildLoadRefused description_refused(const std::filesystem::path& folder,
                                     const LanguageBuild& build, const std::string& reason) {
    return BuildLoadRefused(
        "cannot load the build's description file " +
        command_line::quoted(
            std::filesystem::path(folder / plugin_file_name(build)).replace_extension(".DRC")) +
        ": " + reason);
}

constexpr const char* no_media_sizes = "it lists no media sizes (cut short or damaged)";

// Whether the description file has a media size, which the host's
// capability loader takes from the nodes under "\Media_Sizes".
bool lists_media_sizes(const platform::DescriptionFile& description) {
    const platform::DescriptionNode* sizes = description.find_node(u"\\Media_Sizes");
    return sizes != nullptr && !sizes->children.empty();
}

// The first export the load or the host calls that the loaded module lacks;
// null when it has them all.
const char* missing_export(const platform::LoadedPlugin& plugin) {
    return first_lacking([&](const char* name) { return plugin.symbol(name) != nullptr; });
}

} // namespace

std::string plugin_file_name(const LanguageBuild& build) {
    return std::string("rstdv") + static_cast<char>(build.letter) + "x10_10.hdi";
}

const LanguageBuild* language_build_of(std::string_view letter, std::string& error) {
    for (const LanguageBuild* build : language_builds::all()) {
        if (letter.size() == 1 && build->letter == static_cast<char16_t>(letter[0])) {
            return build;
        }
    }
    error =
        "no build " + command_line::quoted_text(letter) + "; the builds are f, s, i, e, c, k and j";
    return nullptr;
}

LanguageBuildPlugin::LanguageBuildPlugin(const std::filesystem::path& folder,
                                         const LanguageBuild& build)
    : LanguageBuildPlugin(
          folder, build,
          LoadMarks{platform::message_boxes().size(), platform::library_events().size()}) {}

LanguageBuildPlugin::LanguageBuildPlugin(const std::filesystem::path& folder,
                                         const LanguageBuild& build, const LoadMarks& marks)
    : m_folder(folder), m_build(build),
      m_previous_code_page(switch_code_page(build.ansi_code_page)),
      m_plugin(module_path(folder, build)) {
    const char* const missing = missing_export(m_plugin);
    if (!m_plugin || missing != nullptr) {
        const bool loaded = static_cast<bool>(m_plugin);
        m_plugin.unload();
        platform::set_ansi_code_page(m_previous_code_page);
        const std::string refused = "cannot load the build " +
                                    command_line::quoted(folder / plugin_file_name(build)) + ": ";
        if (loaded) {
            throw BuildLoadRefused(refused + "it lacks the export " + missing);
        }
        if (out_of_memory(m_plugin, marks.library_events)) {
            throw std::bad_alloc();
        }
        const std::u16string module = module_path(folder, build);
        // The build may well be whole: the system had no process for its
        // trial load, or no descriptor to open a file by.
        for (const DWORD limit : {ERROR_NO_PROC_SLOTS, ERROR_TOO_MANY_OPEN_FILES}) {
            if (const auto* limited = refused_with(limit, marks.library_events)) {
                throw std::runtime_error(refused + refusal_of(*limited, module));
            }
        }
        throw BuildLoadRefused(
            refused + refusal_reason(build, marks.message_boxes, marks.library_events, module));
    }
    const auto construct = reinterpret_cast<void (*)(void*)>(m_plugin.symbol(factory_constructor));
    m_factory_destructor = reinterpret_cast<void (*)(void*)>(m_plugin.symbol(factory_destructor));
    m_device_creator = reinterpret_cast<DeviceCreator>(m_plugin.symbol(device_creator_name));
    // The description file the definitions read, read as the host reads it,
    // so that one the host cannot take refuses the build with the reason. One
    // without media sizes, as an empty one and one cut short before them are,
    // leaves the plot no paper, and one cut before its first entry the driver
    // without its own data.
    std::string reason;
    try {
        const std::optional<platform::DescriptionFile> description =
            platform::DescriptionFile::load(
                platform::description_file_path(module_path(folder, build)), reason);
        if (!description) {
            throw description_refused(folder, build, reason);
        }
        if (!lists_media_sizes(*description)) {
            throw description_refused(folder, build, no_media_sizes);
        }
    } catch (...) {
        m_plugin.unload();
        platform::set_ansi_code_page(m_previous_code_page);
        throw;
    }
    construct(m_factory);
}

LanguageBuildPlugin::~LanguageBuildPlugin() {
    m_factory_destructor(m_factory);
    m_plugin.unload();
    platform::set_ansi_code_page(m_previous_code_page);
}

const HT_Plotter_Class_Factory& LanguageBuildPlugin::factory() const {
    return *std::launder(reinterpret_cast<const HT_RASTER_Plotter_Class_Factory*>(m_factory));
}

HT_Smart_Pointer<HT_Plotter_Definition> LanguageBuildPlugin::make_definition() const {
    HT_Smart_Pointer<HT_Plotter_Definition> definition;
    try {
        definition =
            HT_Smart_Pointer<HT_Plotter_Definition>(factory().HD_Create_Plotter_Definition({}));
    } catch (HT_Exception* exception) {
        // The host's description-file reader throws by pointer; the catcher
        // deletes the exception. None at all: the host had no memory for it.
        if (exception == nullptr) {
            throw std::bad_alloc();
        }
        const std::string reason = platform::to_utf8(exception->get_detail());
        delete exception;
        throw description_refused(m_folder, m_build, reason);
    }
    const std::unique_ptr<HT_Caps_Loader> loader(factory().HD_Create_Caps_Loader({}));
    // The factory makes either of nothing but the host's memory: it gives
    // none when that ran out.
    if (!definition || !loader) {
        throw std::bad_alloc();
    }
    if (!loader->Load(definition, HT_Caps_Loader::Load_All)) {
        // The file read when the build was loaded: either it cannot be read
        // now, or what the capability loader takes from it does not read.
        std::string reason;
        if (platform::DescriptionFile::load(
                platform::description_file_path(module_path(m_folder, m_build)), reason)) {
            reason = "a media size or a resolution-colour-memory entry in it does not read";
        }
        throw description_refused(m_folder, m_build, reason);
    }
    // A description file cut short where a node ends still reads, and one
    // cut before its media sizes leaves the plot no paper.
    const HT_Plotter_Capabilities* capabilities = definition->get_plotter_capabilities();
    const HT_Media_Capabilities* media =
        capabilities != nullptr ? capabilities->get_media_capabilities() : nullptr;
    if (media == nullptr || media->get_media_sizes().empty()) {
        throw description_refused(m_folder, m_build, no_media_sizes);
    }
    return definition;
}

void LanguageBuildPlugin::run(const std::function<void()>& steps) const {
    std::string what;
    bool out_of_memory = false;
    bool refused = false;
    try {
        steps();
        return;
    } catch (const std::bad_alloc&) {
        // Told apart, so that the caller can say that memory ran out.
        out_of_memory = true;
    } catch (const BuildLoadRefused& refusal) {
        // Told apart, so that the caller can refuse the build.
        what = refusal.what();
        refused = true;
    } catch (const std::exception& exception) {
        what = exception.what();
    }
    if (out_of_memory) {
        throw std::bad_alloc();
    }
    if (refused) {
        throw BuildLoadRefused(what);
    }
    throw std::runtime_error(what);
}

} // namespace hostsim
