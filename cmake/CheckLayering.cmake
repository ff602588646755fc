# Fails when a library's source includes a header of a library above it, or
# when the conversion core includes a Qt header:
#   cmake -DSOURCE_DIR=<tree> -P cmake/CheckLayering.cmake
# Each folder may include its own headers and those of the folders listed
# for it; the core sees the standard library and the system alone.
cmake_minimum_required(VERSION 3.25)
set(allowed_conversion conversion)
set(allowed_editor editor conversion)
set(allowed_ui ui editor conversion)
set(allowed_app app ui editor conversion)

set(faults "")
foreach(library conversion editor ui app)
    file(GLOB_RECURSE sources LIST_DIRECTORIES false "${SOURCE_DIR}/${library}/*.h" "${SOURCE_DIR}/${library}/*.cpp")
    foreach(source IN LISTS sources)
        file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include")
        file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
        foreach(line IN LISTS includes)
            if(line MATCHES "#[ \t]*include[ \t]*\"([a-z]+)/")
                if(NOT CMAKE_MATCH_1 IN_LIST allowed_${library})
                    string(APPEND faults "\n  ${name} includes ${CMAKE_MATCH_1}/, which ${library}/ may not use")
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
