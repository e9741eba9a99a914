#include "tools/hostsim/language_build_plugin.h"

#include <memory>
#include <new>
#include <stdexcept>

#include "platform/code_page.h"
#include "platform/host/ht_caps_loader.h"
#include "platform/text/utf.h"

namespace hostsim {
namespace {

constexpr const char* factory_constructor = "_ZN31HT_RASTER_Plotter_Class_FactoryC1Ev";
constexpr const char* factory_destructor = "_ZN31HT_RASTER_Plotter_Class_FactoryD1Ev";
constexpr const char* device_creator_name = "HD_Create_Plotter_Device";

std::u16string module_path(const std::filesystem::path& folder, const LanguageBuild& build) {
    return platform::from_utf8((folder / plugin_file_name(build)).string());
}

// Sets the machine's code page for the time of the module's load.
unsigned switch_code_page(unsigned code_page) {
    const unsigned previous = GetACP();
    platform::set_ansi_code_page(code_page);
    return previous;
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
    error = "no build \"" + std::string(letter) + "\"; the builds are f, s, i, e, c, k and j";
    return nullptr;
}

LanguageBuildPlugin::LanguageBuildPlugin(const std::filesystem::path& folder,
                                         const LanguageBuild& build)
    : m_build(build), m_previous_code_page(switch_code_page(build.ansi_code_page)),
      m_plugin(module_path(folder, build)) {
    const auto construct = reinterpret_cast<void (*)(void*)>(m_plugin.symbol(factory_constructor));
    m_factory_destructor = reinterpret_cast<void (*)(void*)>(m_plugin.symbol(factory_destructor));
    if (!m_plugin || construct == nullptr || m_factory_destructor == nullptr) {
        m_plugin.unload();
        platform::set_ansi_code_page(m_previous_code_page);
        throw std::runtime_error("the host refuses to load " + plugin_file_name(build));
    }
    construct(m_factory);
}

LanguageBuildPlugin::~LanguageBuildPlugin() {
    m_factory_destructor(m_factory);
    m_plugin.unload();
    platform::set_ansi_code_page(m_previous_code_page);
}

DeviceCreator LanguageBuildPlugin::device_creator() const {
    return reinterpret_cast<DeviceCreator>(m_plugin.symbol(device_creator_name));
}

const HT_Plotter_Class_Factory& LanguageBuildPlugin::factory() const {
    return *std::launder(reinterpret_cast<const HT_RASTER_Plotter_Class_Factory*>(m_factory));
}

HT_Smart_Pointer<HT_Plotter_Definition> LanguageBuildPlugin::make_definition() const {
    HT_Smart_Pointer<HT_Plotter_Definition> definition(factory().HD_Create_Plotter_Definition({}));
    const std::unique_ptr<HT_Caps_Loader> loader(factory().HD_Create_Caps_Loader({}));
    if (!definition || !loader || !loader->Load(definition, HT_Caps_Loader::Load_All)) {
        throw std::runtime_error("no definition with the description file of " +
                                 plugin_file_name(m_build));
    }
    return definition;
}

void LanguageBuildPlugin::run(const std::function<void()>& steps) const {
    std::string what;
    try {
        steps();
        return;
    } catch (const std::exception& exception) {
        what = exception.what();
    }
    throw std::runtime_error(what);
}

} // namespace hostsim
