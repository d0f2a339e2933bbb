# The Debian package of the whole installation (CPack's DEB generator):
# configure with the prefix /usr (the `package` preset), build, then run
# `cpack -G DEB` in the build tree. The programs carry the prefix's paths
# compiled in (the helper, its template and installer, the resources), so the
# package installs under the prefix the tree was configured with.
set(CPACK_PACKAGE_NAME pultaro)
set(CPACK_PACKAGE_VENDOR "Pultaro")
set(CPACK_PACKAGE_CONTACT "Pultaro developers <developers@pultaro.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Mobile-broadband connection manager for USB modems")
set(CPACK_PACKAGE_DESCRIPTION
  "Finds a USB modem, unlocks its SIM, registers and connects with the operator's profile at one button, and counts the traffic and expenses against the plan. With the privileged helper that writes the dial-up configuration and starts pppd, the udev rules for the modems, the mode switcher and the dial library.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
# The libraries the programs link are found by dpkg-shlibdeps (the dial
# library's client links the package's own library); what they run or
# load is declared: pppd, the authority that allows the helper, udev for the
# rules, Qt's platform plugins and the icon theme the icons go into.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/Sorvik)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ppp, pkexec, polkitd, udev, qt6-qpa-plugins, hicolor-icon-theme")
# The desktop's address-book service holds the contacts; without it SMS show
# bare numbers.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "network-manager, evolution-data-server")
# The dial library's shlibs file, and the loader's cache refreshed when it
# is installed.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PultaroPackageChecks.cmake)
include(CPack)
