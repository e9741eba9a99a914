#pragma once

// A language build of the plug-in loaded the way the host loads it: the
// machine's ANSI code page is the build's, the module is loaded by its path,
// the plug-in's class factory is made through the module's exported
// constructor, plotter definitions come from that factory and take their
// capabilities from the description file through the plug-in's capability
// loader, and the device creator is found by its exported name.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/host/ht_plotter_class_factory.h"
#include "platform/host/ht_plotter_device_data.h"
#include "platform/plugin_loader.h"
#include "plotter_model/raster_plotter_class_factory.h"
#include "resources/builds/language_build.h"

namespace hostsim {

using DeviceCreator = HT_Plotter_Device_Data* (*)();

// "rstdvex10_10.hdi" for the English build.
std::string plugin_file_name(const LanguageBuild& build);
// The build of the letter (f, s, i, e, c, k, j); null with a reason naming
// the builds in error for any other text.
const LanguageBuild* language_build_of(std::string_view letter, std::string& error);

// The host refused to load a build. what() is the whole line a command
// prints after its name, naming the file that failed and why, in plain words
// (what the stand-in's loader found, platform::LibraryEvent::reason). A
// module the loader refused:
//   cannot load the build "/p/rstdvex10_10.hdi": it is not a whole module (cut short or damaged)
//   cannot load the build "/p/rstdvex10_10.hdi": it cannot be read: Permission denied
//   cannot load the build "/p/rstdvex10_10.hdi": it is a module for another machine (AArch64)
//   cannot load the build "/p/rstdvex10_10.hdi": it is refused by the dynamic linker:
//   undefined symbol: f
// (one line). A module whose start-up refused: the message box it showed,
// here for a missing resource library, and the library it loads that the
// loader refused, with why, since the build's box names its resource library
// only by the product's name (without the "_10" of the file) and as not
// found:
//   cannot load the build "/p/rstdvex10_10.hdi": DLL not found: rstdvex10Res.dll;
//   "/p/rstdvex10_10Res.dll" is not a whole module (cut short or damaged)
// (one line). A module or library that is a folder, a pipe or a device "is
// not a regular file". A module without an export the load or the host calls
// names it:
//   cannot load the build "/p/rstdvex10_10.hdi": it lacks the export HD_Create_Plotter_Device
// and so does one refused as damaged whose symbol table lacks the name, as
// when a byte of the name is changed:
//   cannot load the build "/p/rstdvex10_10.hdi": it lacks the export HD_Create_Plotter_Device
//   and is not a whole module (its symbol hash table does not find XD_Create_Plotter_Device)
// (one line). A description file the host cannot take is named with the reason:
//   cannot load the build's description file "/p/rstdvex10_10.DRC": line 4: node header without ']'
//   cannot load the build's description file "/p/rstdvex10_10.DRC": it is not a regular file
//   cannot load the build's description file "/p/rstdvex10_10.DRC": it lists no media sizes (cut
//   short or damaged)
class BuildLoadRefused : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class LanguageBuildPlugin {
  public:
    // Loads the build's module from the folder and reads its description
    // file. Throws BuildLoadRefused when the load is refused, the module
    // lacks an export the load or the host calls (its entry point DllMain,
    // the factory's constructor and destructor, the device creator) or the
    // description file cannot be read or parsed or lists no media sizes (an
    // empty one, or one cut short before them), std::bad_alloc when it was
    // refused for want of memory, and std::runtime_error, with such a line,
    // when the limit of processes left none in which to try the load of the
    // module or of a library it loads, or the limit of open files no
    // descriptor for its file or trial.
    LanguageBuildPlugin(const std::filesystem::path& folder, const LanguageBuild& build);
    // Unloads the module and gives the machine its code page back.
    ~LanguageBuildPlugin();
    LanguageBuildPlugin(const LanguageBuildPlugin&) = delete;
    LanguageBuildPlugin& operator=(const LanguageBuildPlugin&) = delete;

    const LanguageBuild& build() const { return m_build; }
    // The module's HD_Create_Plotter_Device, which the load found.
    DeviceCreator device_creator() const { return m_device_creator; }
    const HT_Plotter_Class_Factory& factory() const;
    // A definition of the plug-in with the capabilities of its description
    // file, counted as the host holds it. Throws BuildLoadRefused when the
    // description file does not load (the exception the host's reader throws
    // by pointer is deleted here) or lists no media sizes, as one cut short
    // before them does, std::bad_alloc when the factory makes none; other
    // exceptions of the definition's construction pass on.
    HT_Smart_Pointer<HT_Plotter_Definition> make_definition() const;

    // Runs the steps while the module is loaded. An exception derived from
    // std::exception that leaves them is rethrown as std::runtime_error with
    // its text, std::bad_alloc and BuildLoadRefused as ones of their own: an
    // exception the module's code threw must be gone before the module is
    // unloaded, since the module's code destroys it.
    void run(const std::function<void()>& steps) const;

  private:
    // How many message boxes and library events there were before the load,
    // to tell what the load itself showed and refused.
    struct LoadMarks {
        std::size_t message_boxes;
        std::size_t library_events;
    };
    LanguageBuildPlugin(const std::filesystem::path& folder, const LanguageBuild& build,
                        const LoadMarks& marks);

    const std::filesystem::path m_folder;
    const LanguageBuild& m_build;
    unsigned m_previous_code_page;
    platform::LoadedPlugin m_plugin;
    // The plug-in's factory, made and destroyed in this storage by the
    // module's own exported constructor and destructor, so that every call
    // goes into the module.
    void (*m_factory_destructor)(void*) = nullptr;
    DeviceCreator m_device_creator = nullptr;
    alignas(HT_RASTER_Plotter_Class_Factory) unsigned char m_factory[sizeof(
        HT_RASTER_Plotter_Class_Factory)];
};

} // namespace hostsim
