# Install rules: headers (with the generated version header), the library,
# a CMake package, a pkg-config file and the license.
include(CMakePackageConfigHelpers)

install(DIRECTORY include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_BINARY_DIR}/include/zorvat/argvane/version.hpp
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zorvat/argvane)
# Not CMAKE_INSTALL_DOCDIR: under add_subdirectory that names the including
# project's folder, where our LICENSE would replace its own.
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/argvane)
install(TARGETS argvane EXPORT argvaneTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(EXPORT argvaneTargets NAMESPACE zorvat:: FILE argvaneTargets.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/argvane)

configure_package_config_file(cmake/argvaneConfig.cmake.in
  ${PROJECT_BINARY_DIR}/argvaneConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/argvane)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/argvaneConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/argvaneConfig.cmake ${PROJECT_BINARY_DIR}/argvaneConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/argvane)

if(IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(argvane_pc_includedir "${CMAKE_INSTALL_INCLUDEDIR}")
else()
  set(argvane_pc_includedir "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(argvane_pc_libdir "${CMAKE_INSTALL_LIBDIR}")
else()
  set(argvane_pc_libdir "\${exec_prefix}/${CMAKE_INSTALL_LIBDIR}")
endif()
if(BUILD_SHARED_LIBS)
  set(argvane_pc_cflags "-DARGVANE_USING_SHARED")
else()
  set(argvane_pc_cflags "")
endif()
# The pkg-config file finds its prefix relative to its own folder, so the
# package works wherever `cmake --install --prefix` puts it.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(argvane_pc_prefix "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH argvane_pc_up "/root/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/root")
  string(REGEX REPLACE "/$" "" argvane_pc_up "${argvane_pc_up}")
  set(argvane_pc_prefix "\${pcfiledir}/${argvane_pc_up}")
endif()
# The thread library, where the C library does not hold it (as in
# src/CMakeLists.txt): empty with glibc 2.34 and later.
find_package(Threads REQUIRED)
configure_file(cmake/argvane.pc.in ${PROJECT_BINARY_DIR}/argvane.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/argvane.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
