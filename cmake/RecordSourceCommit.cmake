# Writes down which commit a program is built from, and whether the work
# tree had uncommitted changes then, so that its source archive can be made
# from exactly that commit:
#   cmake -DSOURCE_DIR=<checkout> -DOUTPUT=<file> -P cmake/RecordSourceCommit.cmake
# The file holds "<commit>", "<commit> dirty", or "none". An unpacked source
# archive has no .git (or lies inside another checkout): its
# SOURCE-MANIFEST.txt names the commit, its time and each file's checksum,
# and a file that no longer matches counts as a change.
cmake_minimum_required(VERSION 3.25)
find_program(GIT git)
set(record none)
set(manifest ${SOURCE_DIR}/SOURCE-MANIFEST.txt)
if(GIT AND NOT EXISTS ${manifest})
    execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --verify HEAD
        OUTPUT_VARIABLE commit RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT failed)
        execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} status --porcelain --untracked-files=no
            OUTPUT_VARIABLE changes COMMAND_ERROR_IS_FATAL ANY)
        set(record ${commit})
        if(changes)
            string(APPEND record " dirty")
        endif()
    endif()
elseif(EXISTS ${manifest})
    file(STRINGS ${manifest} lines)
    list(POP_FRONT lines first)
    if(first MATCHES "^commit ([0-9a-f]+)$")
        set(record ${CMAKE_MATCH_1})
        # The commit's time, which the release's files take.
        if(lines)
            list(GET lines 0 second)
            if(second MATCHES "^time [0-9]+$")
                list(POP_FRONT lines)
            endif()
        endif()
        foreach(line IN LISTS lines)
            if(NOT line MATCHES "^([0-9a-f]+)  (.+)$")
                set(changed TRUE)
                break()
            endif()
            set(file ${SOURCE_DIR}/${CMAKE_MATCH_2})
            set(expected ${CMAKE_MATCH_1})
            if(NOT EXISTS ${file})
                set(changed TRUE)
                break()
            endif()
            file(SHA256 ${file} actual)
            if(NOT actual STREQUAL expected)
                set(changed TRUE)
                break()
            endif()
        endforeach()
        if(changed)
            string(APPEND record " dirty")
        endif()
    endif()
endif()
file(WRITE ${OUTPUT} "${record}\n")
