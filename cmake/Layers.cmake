# vek_add_layer(<target> [PRODUCT qo] SOURCES <file>... [USES <layer>...] [LIBRARIES <library>...])
#
# Makes the current folder a static library that goes into libvek, or into libqo. Its files may include headers of
# their own folder and of the layers it USES, directly or through them; any other include fails the build.
function(vek_add_layer target)
    cmake_parse_arguments(PARSE_ARGV 1 layer "" "PRODUCT" "SOURCES;USES;LIBRARIES")
    if(NOT layer_PRODUCT)
        set(layer_PRODUCT vek)
    endif()

    file(RELATIVE_PATH folders ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    foreach(used IN LISTS layer_USES)
        get_target_property(usedFolders ${used} VEK_VISIBLE_FOLDERS)
        list(APPEND folders ${usedFolders})
    endforeach()
    list(REMOVE_DUPLICATES folders)

    file(GLOB files CONFIGURE_DEPENDS *.h *.cpp)
    add_custom_command(
        OUTPUT includes.checked
        COMMAND ${CMAKE_COMMAND} "-DFILES=${files}" "-DFOLDERS=${folders}"
                -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
        COMMAND ${CMAKE_COMMAND} -E touch includes.checked
        DEPENDS ${files}
        COMMENT "Checking the includes of ${target}"
        VERBATIM)

    add_library(${target} STATIC ${layer_SOURCES} includes.checked)
    set_target_properties(${target} PROPERTIES VEK_VISIBLE_FOLDERS "${folders}" LINKER_LANGUAGE CXX)
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${layer_USES} ${layer_LIBRARIES})
    set_property(GLOBAL APPEND PROPERTY VEK_LAYERS_OF_${layer_PRODUCT} ${target})
endfunction()

# vek_add_product(<name>)
#
# Links the layers declared so far for <name> into the shared library lib<name>, which exports its namespace only.
function(vek_add_product name)
    get_property(layers GLOBAL PROPERTY VEK_LAYERS_OF_${name})
    add_library(${name} SHARED)
    add_library(vek::${name} ALIAS ${name})
    foreach(layer IN LISTS layers)
        target_sources(${name} PRIVATE $<TARGET_OBJECTS:${layer}>)
    endforeach()
    target_link_libraries(${name} PRIVATE ${layers} PUBLIC Boost::headers)
    target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>)
    target_compile_features(${name} PUBLIC cxx_std_20)

    set(exports ${PROJECT_BINARY_DIR}/${name}.map)
    string(LENGTH ${name} nameLength)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/exports.map.in ${exports} @ONLY)
    target_link_options(${name} PRIVATE LINKER:--version-script=${exports},--gc-sections,--as-needed)
    set_target_properties(${name} PROPERTIES
        VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR} LINK_DEPENDS ${exports} LINKER_LANGUAGE CXX)
endfunction()
