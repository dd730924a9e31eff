# The Debian package, made by CPack: cmake --build build --target package writes
# nebrivanta_<version>_amd64.deb into the build folder.
#
# The package holds the program folder as cmake --install lays it out (the program, its tools, the
# sample sets, the set list and the map, side by side, since the program reads its sets from its own
# folder) under /opt/nebrivanta; links to the commands in /usr/bin; and a desktop entry with the
# program's icon, so that it shows in desktop menus. The links, the entry and the icons sit at fixed
# places outside the prefix, so they form a component of their own that a plain cmake --install
# (whose prefix is the user's choice) leaves out and only the package installs.
# Included from the top-level CMakeLists.txt, so paths are relative to the source root.

include(GNUInstallDirs)

set(NEBRIVANTA_PACKAGE_PREFIX /opt/nebrivanta)
set(NebrivantaPackageDir ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(NebrivantaDesktopComponent desktop)

# /usr/bin/<command> -> /opt/nebrivanta/bin/<command>: absolute, as links from one top-level folder
# into another are in Debian. Made now in the build folder and installed as links.
foreach(command IN ITEMS nebrivanta nebrivanta-inspect nebrivanta-make-set)
    set(link ${CMAKE_BINARY_DIR}/packaging/links/${command})
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging/links)
    file(CREATE_LINK ${NEBRIVANTA_PACKAGE_PREFIX}/${CMAKE_INSTALL_BINDIR}/${command} ${link} SYMBOLIC)
    install(FILES ${link} DESTINATION /usr/bin
        COMPONENT ${NebrivantaDesktopComponent} EXCLUDE_FROM_ALL)
endforeach()

install(FILES ${NebrivantaPackageDir}/nebrivanta.desktop DESTINATION /usr/share/applications
    COMPONENT ${NebrivantaDesktopComponent} EXCLUDE_FROM_ALL)
install(FILES ${NebrivantaPackageDir}/nebrivanta.svg DESTINATION /usr/share/icons/hicolor/scalable/apps
    COMPONENT ${NebrivantaDesktopComponent} EXCLUDE_FROM_ALL)
# Rendered from the SVG by packaging/render-icons.
foreach(size IN ITEMS 16 24 32 48 64 128 256)
    install(FILES ${NebrivantaPackageDir}/icons/${size}.png
        DESTINATION /usr/share/icons/hicolor/${size}x${size}/apps RENAME nebrivanta.png
        COMPONENT ${NebrivantaDesktopComponent} EXCLUDE_FROM_ALL)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nebrivanta)
set(CPACK_PACKAGE_VENDOR "Nebrivanta")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive 3D viewer for sets of galaxies")
set(CPACK_PACKAGE_DESCRIPTION
    "Nebrivanta draws sets of galaxies as an interactive 3D scene: coloured
spheres on stems above a base grid, floating name labels, a legend and a
scale. Turn, zoom, restyle and animate the scene. With sample sets,
nebrivanta-inspect (prints a set as JSON) and nebrivanta-make-set (makes a
set from a CSV or TSV table).")
set(CPACK_PACKAGING_INSTALL_PREFIX ${NEBRIVANTA_PACKAGE_PREFIX})
set(CPACK_STRIP_FILES ON)

# One package holding both components: the program folder (the default component, Unspecified)
# and the desktop integration.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified ${NebrivantaDesktopComponent})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Nebrivanta developers <maintainers@nebrivanta.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The libraries the binaries link come from dpkg-shlibdeps (Debian's libqt6gui6 carries the xcb
# window-system plug-in too). What is loaded at run time does not show in the binaries: the TIFF
# picture plug-in for maps, Mesa's OpenGL drivers and the label font are recommended.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# cfitsio is loaded when a FITS table is first read, so it does not show in the binaries either, but
# is required as a linked library would be.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcfitsio10")
# ffmpeg: MP4 and WebM movies (without it those formats are offered disabled, with the reason).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins, libgl1-mesa-dri, fonts-dejavu-core, ffmpeg")

include(CPack)
