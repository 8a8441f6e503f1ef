# The two libraries and their headers, found by find_package(vek) or by pkg-config.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(packageFolder ${CMAKE_INSTALL_LIBDIR}/cmake/vek)

# libvek finds libqo beside itself, wherever the two are installed.
set_target_properties(vek PROPERTIES INSTALL_RPATH $ORIGIN)

install(TARGETS qo vek EXPORT vek INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/qo include/vek TYPE INCLUDE)
install(EXPORT vek NAMESPACE vek:: FILE vekTargets.cmake DESTINATION ${packageFolder})

write_basic_package_version_file(vekConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES cmake/vekConfig.cmake ${PROJECT_BINARY_DIR}/vekConfigVersion.cmake DESTINATION ${packageFolder})

# Relative to the file itself, so that `cmake --install --prefix` needs no second configuration.
file(RELATIVE_PATH includeFromPkgConfig ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_FULL_INCLUDEDIR})
configure_file(cmake/vek.pc.in vek.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vek.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
