# Stops the build where a file of the engine's room ROOM includes a room outside ALLOWED.
cmake_minimum_required(VERSION 3.25)
foreach(file IN LISTS FILES)
    file(STRINGS ${file} includes REGEX "^#include \"engine/[a-z]+/")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^#include \"engine/([a-z]+)/.*" "\\1" room "${line}")
        if(NOT room IN_LIST ALLOWED)
            message(FATAL_ERROR "${file}: the ${ROOM} room cannot include the ${room} room, "
                                "which builds on it or is not among the rooms it builds on: "
                                "${line}")
        endif()
    endforeach()
endforeach()
