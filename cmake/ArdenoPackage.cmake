# The Debian package, built by CPack from what `cmake --install` installs (scripts/package.sh runs
# it): the programs, the desktop entry, icon and file type, the user guide, the manual pages and the
# shell completion. Its run-time dependencies are computed from the programs' shared libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ardeno)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Vireo Instruments <support@vireo-instruments.example>")
set(CPACK_PACKAGE_VENDOR "Vireo Instruments")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "USB data logger software: setup, download, chart and export")
set(CPACK_PACKAGE_DESCRIPTION
    "Ardeno talks to a family of battery-powered USB data loggers (temperature,
humidity, dew point, thermocouple, current and voltage, count and rate) over
their serial port: it identifies the logger, reads and writes its setup and
clock, downloads its logs into .ardx files, charts them and exports them to
CSV, Excel workbooks, PDF and bitmaps, and writes them to a database.
.
The package holds the desktop program ardeno, the command-line program
ardeno-cli for scripts, and the logger simulator ardeno-sim.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.vireo-instruments.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The desktop program loads its windowing plugin (xcb, wayland) at run time, so no library names it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Legacy .xls export runs LibreOffice headless; the default database is an SQLite file reached
# through its ODBC driver; the chart's font is metric-compatible with Arial.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "libreoffice-calc-nogui | libreoffice-calc, libsqliteodbc, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "odbc-postgresql")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Debian wants a copyright file and a change log in the package's documentation folder.
set(package_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/ardeno)
configure_file(${CMAKE_SOURCE_DIR}/data/package/changelog.in ${CMAKE_BINARY_DIR}/package/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/package/changelog.gz
  COMMAND gzip -9 -n -k -f changelog
  DEPENDS ${CMAKE_BINARY_DIR}/package/changelog
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/package
  COMMENT "Compressing the package's change log")
add_custom_target(ardeno_package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/package/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/data/package/copyright ${CMAKE_BINARY_DIR}/package/changelog.gz
        DESTINATION ${package_doc_dir})

include(CPack)
