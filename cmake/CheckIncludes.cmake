# Fails when one of FILES includes a project header that lies outside FOLDERS.
cmake_minimum_required(VERSION 3.25)

foreach(file IN LISTS FILES)
    file(STRINGS ${file} includes REGEX "^#include \"")
    foreach(include IN LISTS includes)
        string(REGEX REPLACE "^#include \"([^\"]*)\".*" "\\1" header "${include}")
        cmake_path(GET header PARENT_PATH folder)
        if(NOT folder IN_LIST FOLDERS)
            message(FATAL_ERROR "${file} includes \"${header}\", but may only include from: ${FOLDERS}")
        endif()
    endforeach()
endforeach()
