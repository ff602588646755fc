# Writes down which commit a program is built from, and whether the work
# tree had uncommitted changes then, so that its source archive can be made
# from exactly that commit:
#   cmake -DSOURCE_DIR=<checkout> -DOUTPUT=<file> -P cmake/RecordSourceCommit.cmake
# The file holds "<commit>", "<commit> dirty", or "none" outside a checkout.
cmake_minimum_required(VERSION 3.25)
find_program(GIT git)
set(record none)
if(GIT)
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
endif()
file(WRITE ${OUTPUT} "${record}\n")
