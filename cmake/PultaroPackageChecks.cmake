# Read by cpack before it packages. udev and polkit read their files under
# /usr only, and a Debian package stays out of /usr/local: a tree configured
# with another prefix makes a package for trying only.
if(NOT CPACK_PACKAGING_INSTALL_PREFIX STREQUAL "/usr")
  message(WARNING "This build tree's prefix is ${CPACK_PACKAGING_INSTALL_PREFIX}: udev and polkit will not read "
                  "the package's rules and policy. For a package to install, configure with the prefix /usr "
                  "(cmake --preset package).")
endif()
# The package gives its files to root: its staged helper keeps the setuid
# bit whoever runs cpack (vantrel/CMakeLists.txt).
set(ENV{PN_PACKAGE_STAGING} 1)
