# Debian packages, made with CPack's DEB generator (`cpack -G DEB` in a build
# configured with -DCMAKE_INSTALL_PREFIX=/usr -DLUMETRA_DEB_PACKAGES=ON; see
# scripts/test-debs). The install rules of the tree are split into three
# components, as Debian splits a library:
#
#   runtime      liblumetra1     libLumetra1.so.1 and libLumetraAPI1.so.1
#   development  liblumetra-dev  headers, CMake package, pkg-config files, the
#                                unversioned links, the IDL and the Python binding
#   program      lumetra         the lumetra program and its sample files
#   python       python3-lumetra the lumetra Python package (with
#                                -DLUMETRA_BUILD_PYTHON=ON)
#
# A plain `cmake --install` installs all three, as before.

set(LUMETRA_PACKAGE_MAINTAINER "The Lumetra developers <maintainers@lumetra.example.org>"
    CACHE STRING "Maintainer named in the Debian packages")
# The package revision: the number of times this upstream version was packaged.
set(LUMETRA_DEB_REVISION "1" CACHE STRING "Debian revision of the packages")
set(LUMETRA_DEB_VERSION "${PROJECT_VERSION}-${LUMETRA_DEB_REVISION}")

set(LUMETRA_DEB_RUNTIME_PACKAGE "liblumetra${PROJECT_VERSION_MAJOR}")

set(lumetra_deb_control ${CMAKE_CURRENT_BINARY_DIR}/debian-control/runtime)

if(LUMETRA_DEB_PACKAGES)
    # Debian wants no run path in packaged binaries (the libraries are on the
    # loader's default path) and one copyright file and changelog per package.
    if(NOT CMAKE_SKIP_INSTALL_RPATH)
        message(FATAL_ERROR "LUMETRA_DEB_PACKAGES needs -DCMAKE_SKIP_INSTALL_RPATH=ON")
    endif()
    # The date of the packaging changelog is the commit date of the tree, so
    # two builds of one commit make identical packages.
    find_package(Git QUIET)
    set(LUMETRA_DEB_DATE "")
    if(GIT_FOUND)
        execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%aD
            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
            OUTPUT_VARIABLE LUMETRA_DEB_DATE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
    if(LUMETRA_DEB_DATE STREQUAL "")
        string(TIMESTAMP LUMETRA_DEB_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
    endif()
    find_program(LUMETRA_GZIP NAMES gzip REQUIRED)
    set(deb_docs ${CMAKE_CURRENT_BINARY_DIR}/debian-docs)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in ${deb_docs}/changelog.Debian @ONLY)
    # changelog.Debian.gz records the packaging, changelog.gz (CHANGELOG.md)
    # the library's changes.
    add_custom_command(OUTPUT ${deb_docs}/changelog.Debian.gz ${deb_docs}/changelog.gz
        COMMAND ${LUMETRA_GZIP} -9nc ${deb_docs}/changelog.Debian > ${deb_docs}/changelog.Debian.gz
        COMMAND ${LUMETRA_GZIP} -9nc ${PROJECT_SOURCE_DIR}/CHANGELOG.md > ${deb_docs}/changelog.gz
        DEPENDS ${deb_docs}/changelog.Debian ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        COMMENT "Compressing the packages' changelogs")
    add_custom_target(lumetra_debian_docs ALL DEPENDS ${deb_docs}/changelog.Debian.gz ${deb_docs}/changelog.gz)
    # Debian installs manual pages compressed.
    if(TARGET lumetra)
        add_custom_command(OUTPUT ${deb_docs}/lumetra.1.gz
            COMMAND ${LUMETRA_GZIP} -9nc ${PROJECT_SOURCE_DIR}/app/man/lumetra.1 > ${deb_docs}/lumetra.1.gz
            DEPENDS ${PROJECT_SOURCE_DIR}/app/man/lumetra.1
            COMMENT "Compressing the manual page")
        add_custom_target(lumetra_debian_manpage ALL DEPENDS ${deb_docs}/lumetra.1.gz)
        install(FILES ${deb_docs}/lumetra.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
    endif()
    set(lumetra_deb_pairs "runtime=${LUMETRA_DEB_RUNTIME_PACKAGE}" "development=liblumetra-dev" "program=lumetra")
    if(LUMETRA_BUILD_PYTHON)
        list(APPEND lumetra_deb_pairs "python=python3-lumetra")
    endif()
    foreach(pair IN LISTS lumetra_deb_pairs)
        string(REPLACE "=" ";" pair "${pair}")
        list(GET pair 0 component)
        list(GET pair 1 package)
        install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${deb_docs}/changelog.Debian.gz ${deb_docs}/changelog.gz
                DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
    endforeach()
    # The symbols control file of liblumetra1: dpkg-gensymbols expands the
    # patterns of packaging/debian/liblumetra1.symbols (every symbol of a
    # version node, with the release that added the node) into the symbols
    # the built libraries export, and fails when one of them has gone.
    find_program(LUMETRA_DPKG_GENSYMBOLS NAMES dpkg-gensymbols REQUIRED)
    set(symbols_template ${PROJECT_SOURCE_DIR}/packaging/debian/liblumetra1.symbols)
    file(MAKE_DIRECTORY ${lumetra_deb_control}/gensymbols/debian)
    file(TOUCH ${lumetra_deb_control}/gensymbols/debian/control)
    add_custom_command(OUTPUT ${lumetra_deb_control}/symbols
        COMMAND ${LUMETRA_DPKG_GENSYMBOLS} -q -p${LUMETRA_DEB_RUNTIME_PACKAGE} -v${PROJECT_VERSION}
            -e$<TARGET_FILE:Lumetra1> -e$<TARGET_FILE:LumetraAPI1>
            -I${symbols_template} -O${lumetra_deb_control}/symbols
        WORKING_DIRECTORY ${lumetra_deb_control}/gensymbols
        DEPENDS Lumetra1 LumetraAPI1 ${symbols_template}
        COMMENT "Listing the exported symbols for the Debian symbols file")
    add_custom_target(lumetra_debian_symbols ALL DEPENDS ${lumetra_deb_control}/symbols)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/liblumetra-dev.lintian-overrides.in
        ${deb_docs}/lintian/liblumetra-dev @ONLY)
    install(FILES ${deb_docs}/lintian/liblumetra-dev
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides COMPONENT development)
endif()

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "lumetra")
set(CPACK_PACKAGE_VENDOR "The Lumetra developers")
set(CPACK_PACKAGE_CONTACT "${LUMETRA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development program)
if(LUMETRA_BUILD_PYTHON)
    list(APPEND CPACK_COMPONENTS_ALL python)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE "${LUMETRA_DEB_REVISION}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LUMETRA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# Package dependencies of the binaries from dpkg-shlibdeps (libc, libstdc++,
# Qt 5 Core, KissFFT); the libraries of this build are found in the build
# tree and belong to liblumetra1, which the others depend on by version.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${PROJECT_BINARY_DIR}/src")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME "${LUMETRA_DEB_RUNTIME_PACKAGE}")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION "libs")
# The triggers file lets dpkg run ldconfig; the symbols file (made with the
# packages' documents, above) lists every exported symbol with the version
# that introduced it.
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/liblumetra1.triggers
    ${lumetra_deb_control}/triggers COPYONLY)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${lumetra_deb_control}/triggers)
if(LUMETRA_DEB_PACKAGES)
    list(APPEND CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${lumetra_deb_control}/symbols)
endif()
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME "liblumetra-dev")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION "libdevel")
# The headers include Qt's; the CMake package finds Qt5Core and KissFFT.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "qtbase5-dev (>= 5.15), libkissfft-dev")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SHLIBDEPS OFF)

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME "lumetra")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION "science")

set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME "python3-lumetra")
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION "python")
# The extension is built for this interpreter's ABI (cpython-3XY); dpkg-shlibdeps
# adds libc, libstdc++ and Qt 5 Core, the component dependency liblumetra1.
if(LUMETRA_BUILD_PYTHON)
    set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "${LUMETRA_PYTHON_DEB_DEPENDS}")
    # As dh_python3 does: byte-compile on install, remove the compiled files
    # before removal, so that no file outside the package is left behind.
    foreach(script postinst prerm)
        configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/python3-lumetra.${script}
            ${CMAKE_CURRENT_BINARY_DIR}/debian-control/python/${script} COPYONLY)
    endforeach()
    set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA
        ${CMAKE_CURRENT_BINARY_DIR}/debian-control/python/postinst ${CMAKE_CURRENT_BINARY_DIR}/debian-control/python/prerm)
    set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()

include(CPack)

cpack_add_component(runtime DISPLAY_NAME "Lumetra libraries"
    DESCRIPTION "measurement library for light and colour - shared libraries\n\
Lumetra computes what applications of spectroradiometers, colorimeters and\n\
photodetectors report: spectral measures, colorimetry (tristimulus values,\n\
chromaticity, correlated colour temperature, colour rendering), flicker\n\
metrics and digital filters of time series, and the wavelength model of a\n\
grating spectrometer.\n\
.\n\
This package holds the class library libLumetra1 (C++, Qt 5 Core) and the\n\
plain C interface libLumetraAPI1.")
cpack_add_component(development DISPLAY_NAME "Lumetra development files" DEPENDS runtime
    DESCRIPTION "measurement library for light and colour - development files\n\
Lumetra computes what applications of spectroradiometers, colorimeters and\n\
photodetectors report: spectral measures, colorimetry, flicker metrics and\n\
digital filters of time series.\n\
.\n\
This package holds the C++ and C headers, the CMake package\n\
(find_package(Lumetra)), the pkg-config files lumetra1 and lumetraapi1, the\n\
interface definition of the C functions and their Python binding.")
cpack_add_component(python DISPLAY_NAME "lumetra Python package" DEPENDS runtime
    DESCRIPTION "measurement library for light and colour - Python 3 package\n\
Lumetra computes what applications of spectroradiometers, colorimeters and\n\
photodetectors report: spectral measures, colorimetry, colour rendering and\n\
fidelity, flicker metrics and digital filters of time series.\n\
.\n\
This package holds the lumetra module for Python 3, with NumPy arrays in and\n\
out, batch functions that release the GIL, type stubs and sample files.")
cpack_add_component(program DISPLAY_NAME "lumetra program" DEPENDS runtime
    DESCRIPTION "report program for light and colour measurements\n\
lumetra reads spectrum files and photodetector waveforms and prints their\n\
spectral measures, colorimetry (tristimulus values, chromaticity, correlated\n\
colour temperature, dominant wavelength, colour rendering index) and flicker\n\
metrics, and the wavelength table of a grating spectrometer. Sample spectra\n\
and waveforms are included.")
