# Speaks the lines of prompts.txt into WAV files, and lays them and the demo's document beside the example.
find_program(ESPEAK_NG espeak-ng REQUIRED)
find_program(SOX sox REQUIRED)

set(list ${CMAKE_CURRENT_LIST_DIR}/prompts.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
file(STRINGS ${list} lines)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/tts ${CMAKE_CURRENT_BINARY_DIR}/demo)

foreach(line IN LISTS lines)
    string(REGEX MATCH "^([^ ]+) +(.+)$" line "${line}")
    set(prompt ${CMAKE_MATCH_1})
    add_custom_command(
        OUTPUT ${prompt}
        COMMAND ${ESPEAK_NG} -v en-us -s 160 -w ${prompt}.spoken "${CMAKE_MATCH_2}"
        # At the telephone's rate, so that a call need not convert it, and with only a short pause at its end.
        COMMAND ${SOX} -D -t wav ${prompt}.spoken ${prompt} gain -3 rate 8000 reverse silence 1 1s 0.1% reverse pad 0 0.12
        COMMAND ${CMAKE_COMMAND} -E rm ${prompt}.spoken
        COMMENT "Speaking ${prompt}"
        VERBATIM)
    list(APPEND prompts ${prompt})
endforeach()

configure_file(${CMAKE_CURRENT_LIST_DIR}/demo.vxml demo/demo.vxml COPYONLY)
add_custom_target(dialogue_prompts DEPENDS ${prompts})
add_dependencies(dialogue dialogue_prompts)
