# The two Debian packages, built by `cpack -G DEB` from the `package` preset (scripts/package):
# wagetick (component app) and wagetick-service (component service). Their generated files (man
# pages, metadata, changelog, copyright) come from packaging/ and the build settings through the
# target wagetick_package_files; dependencies come from dpkg-shlibdeps.

set(PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(PACKAGING_OUT ${PROJECT_BINARY_DIR}/packaging)

# Dates follow SOURCE_DATE_EPOCH when it is set (scripts/package sets the last commit's), so the
# same commit gives the same files.
string(TIMESTAMP WAGETICK_RELEASE_DAY "%Y-%m-%d" UTC)
string(TIMESTAMP WAGETICK_RELEASE_YEAR "%Y" UTC)
string(TIMESTAMP WAGETICK_RELEASE_DATE "%B %Y" UTC)
string(TIMESTAMP WAGETICK_RELEASE_DATE_RFC "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(WAGETICK_MAINTAINER "${WAGETICK_OPERATOR_NAME} <${WAGETICK_SUPPORT_EMAIL}>")

# The operator's name and address go into XML text as they are, escaped.
function(wagetick_xml_text out variable)
  set(value "${${variable}}")
  string(REPLACE "&" "&amp;" value "${value}")
  string(REPLACE "<" "&lt;" value "${value}")
  string(REPLACE ">" "&gt;" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
wagetick_xml_text(WAGETICK_OPERATOR_NAME_XML WAGETICK_OPERATOR_NAME)
wagetick_xml_text(WAGETICK_SUPPORT_EMAIL_XML WAGETICK_SUPPORT_EMAIL)

configure_file(${PACKAGING_DIR}/app/com.wagetick.app.metainfo.xml.in
               ${PACKAGING_OUT}/com.wagetick.app.metainfo.xml @ONLY)
configure_file(${PACKAGING_DIR}/copyright.in ${PACKAGING_OUT}/copyright @ONLY)

# Man pages and the changelog are installed compressed with gzip -9n (no name or time inside).
set(COMPRESSED_FILES)
foreach(page app/wagetick.1 service/wagetick-service.1 changelog)
  get_filename_component(name ${page} NAME)
  configure_file(${PACKAGING_DIR}/${page}.in ${PACKAGING_OUT}/${name} @ONLY)
  add_custom_command(
    OUTPUT ${PACKAGING_OUT}/${name}.gz
    COMMAND gzip -9nkf ${PACKAGING_OUT}/${name}
    DEPENDS ${PACKAGING_OUT}/${name}
    VERBATIM)
  list(APPEND COMPRESSED_FILES ${PACKAGING_OUT}/${name}.gz)
endforeach()
add_custom_target(wagetick_package_files DEPENDS ${COMPRESSED_FILES})

# --- wagetick ----------------------------------------------------------------------------------
install(FILES ${PACKAGING_DIR}/app/com.wagetick.app.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT app)
install(FILES ${PACKAGING_OUT}/com.wagetick.app.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT app)
foreach(icon 32x32:32x32 128x128:128x128 128x128@2x:256x256)
  string(REPLACE ":" ";" icon ${icon})
  list(GET icon 0 source)
  list(GET icon 1 size)
  install(FILES ${PROJECT_SOURCE_DIR}/icons/${source}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps
          RENAME com.wagetick.app.png COMPONENT app)
endforeach()
install(FILES ${PACKAGING_OUT}/wagetick.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT app)

# --- wagetick-service --------------------------------------------------------------------------
# Debian 12 keeps units in /lib, where its own packages put them.
install(FILES ${PACKAGING_DIR}/service/wagetick-service.service
        DESTINATION /lib/systemd/system COMPONENT service)
# The settings may hold the SMS gateway's token, so only root reads them (systemd reads the file
# as root before it starts the service).
install(FILES ${PACKAGING_DIR}/service/wagetick-service.default
        DESTINATION /etc/default RENAME wagetick-service
        PERMISSIONS OWNER_READ OWNER_WRITE COMPONENT service)
install(FILES ${PACKAGING_OUT}/wagetick-service.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT service)
# The lintian warnings kept, each with its reason, where lintian reads them.
install(FILES ${PACKAGING_DIR}/service/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME wagetick-service COMPONENT service)

foreach(component app:wagetick service:wagetick-service)
  string(REPLACE ":" ";" component ${component})
  list(GET component 0 name)
  list(GET component 1 package)
  install(FILES ${PACKAGING_OUT}/copyright ${PACKAGING_OUT}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${name})
endforeach()

# --- CPack ---------------------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wagetick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${WAGETICK_OPERATOR_NAME}")
set(CPACK_PACKAGE_CONTACT "${WAGETICK_MAINTAINER}")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/debs)
set(CPACK_COMPONENTS_ALL app service)
set(CPACK_STRIP_FILES ON)
# Installs with DESTDIR, so the absolute destinations (/etc, /lib) land inside the package.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE wagetick)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${WAGETICK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${WAGETICK_HOME_PAGE}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_APP_PACKAGE_NAME wagetick)
set(CPACK_DEBIAN_APP_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_APP_DESCRIPTION "desktop salary clock
Wagetick shows, live, what you have earned today and this month from your
pay and working schedule, with a cartoon worker whose picture and message
follow the working day. It keeps a work log that fills itself while you
work, rest days, a slacking-off timer, extra income and a wishlist priced
in working hours, and syncs them through a Wagetick account service.
The interface is in Simplified Chinese.")

set(CPACK_DEBIAN_SERVICE_PACKAGE_NAME wagetick-service)
set(CPACK_DEBIAN_SERVICE_PACKAGE_SECTION net)
set(CPACK_COMPONENT_SERVICE_DESCRIPTION "account service of the Wagetick salary clock
The service the Wagetick app signs in to and synchronises with: phone
sign-in by text message code, the account's settings, work log and
wishlist, profile and avatar, export and deletion, over HTTP with JSON,
stored in SQLite or PostgreSQL. The systemd unit runs it sandboxed under a
dynamic user, reading /etc/default/wagetick-service; it is installed
disabled.")
set(CPACK_DEBIAN_SERVICE_PACKAGE_CONTROL_EXTRA
    ${PACKAGING_DIR}/service/control/conffiles ${PACKAGING_DIR}/service/control/postinst
    ${PACKAGING_DIR}/service/control/prerm ${PACKAGING_DIR}/service/control/postrm)

include(CPack)
