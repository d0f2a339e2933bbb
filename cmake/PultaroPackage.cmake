# The Debian package of the whole installation (CPack's DEB generator):
# configure with the prefix /usr (the `package` preset), build, then run
# `cpack -G DEB` in the build tree. The programs carry the prefix's paths
# compiled in (the helper, its template and installer, the resources), so the
# package installs under the prefix the tree was configured with.
set(CPACK_PACKAGE_NAME pultaro)
set(CPACK_PACKAGE_VENDOR "Pultaro")
set(CPACK_PACKAGE_CONTACT "Pultaro developers <developers@pultaro.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Mobile-broadband connection manager for USB modems")
# Lines that fit the package managers' 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Finds a USB modem, unlocks its SIM, registers and connects with the"
  "operator's profile at one button, and counts the traffic and expenses"
  "against the plan. With the privileged helper that writes the dial-up"
  "configuration and starts pppd, the udev rules for the modems, the mode"
  "switcher and the dial library.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The licence (data/package/copyright) allows use only: not free software.
set(CPACK_DEBIAN_PACKAGE_SECTION non-free/net)
# The libraries the programs link are found by dpkg-shlibdeps (the dial
# library's client links the package's own library); what they run or
# load is declared: pppd, the authority that allows the helper, udev for the
# rules, Qt's platform plugins, the icon theme the icons go into, and
# xdg-open, through which the log, the help and web addresses open.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/Sorvik)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ppp, pkexec, polkitd, udev, qt6-qpa-plugins, hicolor-icon-theme, xdg-utils")
# The desktop's address-book service holds the contacts (without it SMS show
# bare numbers); Qt's own translations put its buttons in Spanish on a
# Spanish desktop.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "network-manager, evolution-data-server, qt6-translations-l10n")
# The dial library's shlibs file; its header and link for building against
# it (the "development" component) stay out of the application's package.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified tessup polkit)
# Binaries without their debugging information (the build keeps line tables).
set(CPACK_STRIP_FILES ON)
# The installation file is the administrator's to change (another country):
# a configuration file that upgrades keep. The loader's cache is refreshed
# by a trigger when the dial library comes or goes.
set(package_control ${CMAKE_BINARY_DIR}/package-control)
file(MAKE_DIRECTORY ${package_control})
if(PN_ZONE STREQUAL "latam")
  file(WRITE ${package_control}/conffiles "${PN_INSTALL_PREFERENCES_FILE}\n")
else()
  file(WRITE ${package_control}/conffiles "")
endif()
file(WRITE ${package_control}/triggers "activate-noawait ldconfig\n")
# A removal first takes the helper's dial-up links down, so that their down
# hook puts the machine's resolver back before the hook goes. A purge removes
# what the helper made in its folder (its store, the secrets, the PPP
# daemon's files and log) and nothing else there. The postrm takes the place
# of CPack's own, whose one ldconfig call the trigger makes needless.
cmake_path(ABSOLUTE_PATH PN_VANTREL_LIBEXEC_DIR BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX}
           OUTPUT_VARIABLE PN_VANTREL_LINK_DOWN_HOOK)
string(APPEND PN_VANTREL_LINK_DOWN_HOOK /vantrel-link-down)
foreach(path IN ITEMS PN_VANTREL_SYSTEM_ROOT PN_VANTREL_RESOLV_CONF PN_VANTREL_LINK_DOWN_HOOK)
  if(NOT IS_ABSOLUTE "${${path}}" OR ${path} MATCHES "^/+$|['\\]")
    message(FATAL_ERROR "${path}=${${path}}: the maintainer scripts need an absolute path other than / and "
                        "without quotes or backslashes")
  endif()
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/data/package/prerm.in ${package_control}/prerm @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/data/package/postrm.in ${package_control}/postrm @ONLY)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${package_control}/conffiles;${package_control}/triggers;${package_control}/prerm;${package_control}/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PultaroPackageChecks.cmake)
include(CPack)

# The documentation: the package's copyright and changelog and the programs'
# manual pages, compressed as Debian wants them (gzip -9, no name or time).
set(gzipped_dir ${CMAKE_BINARY_DIR}/gzipped)
set(gzipped_files)
# Installs `source` compressed into `destination`, with the install() options after it.
function(pn_install_gzipped source destination)
  get_filename_component(name ${source} NAME)
  set(gz ${gzipped_dir}/${name}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${gzipped_dir}
    COMMAND gzip -9nc ${source} > ${gz}
    DEPENDS ${source}
    COMMENT "Compressing ${name}")
  set(gzipped_files ${gzipped_files} ${gz} PARENT_SCOPE)
  install(FILES ${gz} DESTINATION ${destination} ${ARGN})
endfunction()
install(FILES ${PROJECT_SOURCE_DIR}/data/package/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pultaro)
pn_install_gzipped(${PROJECT_SOURCE_DIR}/data/package/changelog ${CMAKE_INSTALL_DATADIR}/doc/pultaro)
pn_install_gzipped(${PROJECT_SOURCE_DIR}/data/man/pultaro.1 ${CMAKE_INSTALL_MANDIR}/man1)
pn_install_gzipped(${PROJECT_SOURCE_DIR}/data/man/sorvik-dial.1 ${CMAKE_INSTALL_MANDIR}/man1)
pn_install_gzipped(${PROJECT_SOURCE_DIR}/data/man/tessup-switch.8 ${CMAKE_INSTALL_MANDIR}/man8 COMPONENT tessup)
add_custom_target(pn_gzipped_docs ALL DEPENDS ${gzipped_files})
# lintian's notes on what the package does on purpose (the setuid helper).
install(FILES ${PROJECT_SOURCE_DIR}/data/package/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME pultaro)
