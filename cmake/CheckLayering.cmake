# Fails when a library's source includes a header of a library above it, or
# when the conversion core includes a Qt header:
#   cmake -DSOURCE_DIR=<tree> -P cmake/CheckLayering.cmake
# Each folder may include its own headers and those of the folders listed
# for it; the core sees the standard library and the system alone. Inside
# the editor the same holds for its layers: the text and its storage at the
# bottom; the layout of the rows and the text control each on the text
# alone, neither on the other; the widget, the files in editor/ itself, on
# all three.
cmake_minimum_required(VERSION 3.25)
set(allowed_conversion conversion)
set(allowed_editor editor conversion)
set(allowed_ui ui editor conversion)
set(allowed_app app ui editor conversion)
set(allowed_editor_text text)
set(allowed_editor_layout layout text)
set(allowed_editor_control control text)
set(allowed_editor_widget widget layout control text)

# The editor's layer of `path`, a path below editor/: its folder, or the
# widget for the files in editor/ itself.
function(editor_layer path result)
    if(path MATCHES "^([a-z]+)/")
        set(${result} ${CMAKE_MATCH_1} PARENT_SCOPE)
    else()
        set(${result} widget PARENT_SCOPE)
    endif()
endfunction()

set(faults "")
foreach(library conversion editor ui app)
    file(GLOB_RECURSE sources LIST_DIRECTORIES false "${SOURCE_DIR}/${library}/*.h" "${SOURCE_DIR}/${library}/*.cpp")
    foreach(source IN LISTS sources)
        file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include")
        file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
        foreach(line IN LISTS includes)
            if(line MATCHES "#[ \t]*include[ \t]*\"([a-z]+)/([^\"]*)\"")
                set(included_library ${CMAKE_MATCH_1})
                set(included_path ${CMAKE_MATCH_2})
                if(NOT included_library IN_LIST allowed_${library})
                    string(APPEND faults "\n  ${name} includes ${included_library}/, which ${library}/ may not use")
                elseif(library STREQUAL "editor" AND included_library STREQUAL "editor")
                    file(RELATIVE_PATH inside "${SOURCE_DIR}/editor" "${source}")
                    editor_layer("${inside}" layer)
                    editor_layer("${included_path}" included_layer)
                    if(NOT included_layer IN_LIST allowed_editor_${layer})
                        string(APPEND faults
                            "\n  ${name} includes editor/${included_path}: the editor's ${layer} may not use its ${included_layer}")
                    endif()
                endif()
            elseif(library STREQUAL "conversion" AND line MATCHES "#[ \t]*include[ \t]*<(Q[A-Za-z]+|Qt[A-Za-z]*/|q[a-z0-9_]+\\.h)")
                string(APPEND faults "\n  ${name} includes the Qt header ${CMAKE_MATCH_1}: the core uses no Qt")
            endif()
        endforeach()
    endforeach()
endforeach()
if(faults)
    message(FATAL_ERROR "Headers from the wrong layer:${faults}")
endif()
