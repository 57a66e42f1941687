# Packages of the installed files (cmake/install.cmake): a .tar.gz and a
# Debian package, written to the build directory by the `package` target
# (`cmake --workflow --preset package`). The Debian package is named the
# Debian way for a library's development files: libargvane-dev.
set(CPACK_PACKAGE_NAME argvane)
set(CPACK_PACKAGE_VENDOR "the argvane authors")
set(CPACK_PACKAGE_CONTACT "the argvane authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_GENERATOR TGZ DEB)

set(CPACK_DEBIAN_PACKAGE_NAME libargvane-dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
if(BUILD_SHARED_LIBS)
  # A shared library's runtime dependencies, as dpkg-shlibdeps finds them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
