# The files of one language build, all in RSTDV_PLUGIN_DIR: the plug-in
# module rstdv<letter>x10_10.hdi, its resource library
# rstdv<letter>x10_10Res.dll (message texts and the status window's template)
# and its description file rstdv<letter>x10_10.DRC.

# A C++ source holding the bytes of a build's messages.tsv.
function(rstdv_message_table letter out_source)
    set(tsv ${RSTDV_RESOURCES_DIR}/${letter}/messages.tsv)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tsv})
    file(READ ${tsv} hex HEX)
    string(LENGTH "${hex}" hex_length)
    math(EXPR size "${hex_length} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    set(source ${CMAKE_CURRENT_BINARY_DIR}/messages_${letter}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT
"#include \"resources/builds/message_table.h\"

const unsigned char message_table[] = {${bytes}};
const std::size_t message_table_size = ${size};
" @ONLY)
    set(${out_source} ${source} PARENT_SCOPE)
endfunction()

# The media-size nodes of a build's description file: the shared sizes with
# the build's own names where it has them.
function(rstdv_media_size_nodes letter out_text)
    set(shared_tsv ${CMAKE_CURRENT_SOURCE_DIR}/media_sizes.tsv)
    set(names_tsv ${RSTDV_RESOURCES_DIR}/${letter}/media_size_names.tsv)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${shared_tsv} ${names_tsv})
    file(STRINGS ${names_tsv} name_lines ENCODING UTF-8 REGEX "^[^#]")
    foreach(line IN LISTS name_lines)
        string(REPLACE "\t" ";" fields "${line}")
        list(GET fields 0 key)
        list(GET fields 1 name)
        set(own_name_${key} "${name}")
    endforeach()
    set(text "")
    file(STRINGS ${shared_tsv} size_lines ENCODING UTF-8 REGEX "^[^#]")
    foreach(line IN LISTS size_lines)
        string(REPLACE "\t" ";" fields "${line}")
        list(GET fields 0 key)
        list(GET fields 1 name)
        list(GET fields 2 width)
        list(GET fields 3 height)
        if(DEFINED own_name_${key})
            set(name "${own_name_${key}}")
        endif()
        string(APPEND text "[\\Media_Sizes\\${key}]\nname = ${name} (${width} x ${height} mm)\n"
                           "width = ${width}\nheight = ${height}\n\n")
    endforeach()
    set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

function(rstdv_language_build letter descriptor build_name)
    set(stem rstdv${letter}x10_10)

    rstdv_message_table(${letter} message_source)
    add_library(${stem}Res MODULE resource_library.cpp ${message_source})
    set_target_properties(${stem}Res PROPERTIES PREFIX "" SUFFIX ".dll"
                          LIBRARY_OUTPUT_DIRECTORY ${RSTDV_PLUGIN_DIR})
    target_include_directories(${stem}Res PRIVATE ${RSTDV_INCLUDE_ROOT})
    target_compile_definitions(${stem}Res PRIVATE
                               RSTDV_DIALOG_TEMPLATES=lang_${letter}::dialog_templates)
    target_link_libraries(${stem}Res PRIVATE platform language_tables)

    add_library(${stem} MODULE this_build.cpp)
    set_target_properties(${stem} PROPERTIES PREFIX "" SUFFIX ".hdi"
                          LIBRARY_OUTPUT_DIRECTORY ${RSTDV_PLUGIN_DIR})
    target_compile_definitions(${stem} PRIVATE RSTDV_LANGUAGE_BUILD=${descriptor})
    target_compile_options(${stem} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
    target_include_directories(${stem} PRIVATE ${RSTDV_INCLUDE_ROOT})
    target_link_libraries(${stem} PRIVATE rstdv_plugin_core)
    target_link_options(${stem} PRIVATE
                        -Wl,--version-script=${CMAKE_CURRENT_SOURCE_DIR}/plugin_exports.map)
    set_property(TARGET ${stem} APPEND PROPERTY LINK_DEPENDS
                 ${CMAKE_CURRENT_SOURCE_DIR}/plugin_exports.map)
    add_dependencies(${stem} ${stem}Res)

    rstdv_media_size_nodes(${letter} MEDIA_SIZES)
    set(BUILD_NAME ${build_name})
    set(LETTER ${letter})
    configure_file(description.drc.in ${RSTDV_PLUGIN_DIR}/${stem}.DRC @ONLY)
endfunction()
