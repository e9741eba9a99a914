#include "resources/builds/language_build.h"

// The "DLL not found" texts name the resource library without the "_10" of
// its file name, as the product always has.
namespace language_builds {

const LanguageBuild french{"French", u'f', u"DLL not found: rstdvfx10Res.dll", 1252, "FR"};
const LanguageBuild spanish{"Spanish", u's', u"DLL not found: rstdvsx10Res.dll", 1252, "ES"};
const LanguageBuild italian{"Italian", u'i', u"DLL not found: rstdvix10Res.dll", 1252, "IT"};
const LanguageBuild english{"English", u'e', u"DLL not found: rstdvex10Res.dll", 1252, "EN"};
const LanguageBuild simplified_chinese{"Simplified Chinese", u'c',
                                       u"DLL not found: rstdvcx10Res.dll", 936, "SC"};
const LanguageBuild korean{"Korean", u'k', u"DLL not found: rstdvkx10Res.dll", 949, "KO"};
const LanguageBuild japanese{"Japanese", u'j', u"DLL not found: rstdvjx10Res.dll", 932, "JA"};

const std::array<const LanguageBuild*, 7>& all() {
    static const std::array<const LanguageBuild*, 7> builds{
        &french, &spanish, &italian, &english, &simplified_chinese, &korean, &japanese};
    return builds;
}

} // namespace language_builds
