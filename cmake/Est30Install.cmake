# What `cmake --install` lays out (prefix /usr in the Debian package):
#   bin/est30, bin/krelo-host
#   lib/<multiarch>/est30/<version>/libest30.so      the plug-in a host dlopens
#   lib/<multiarch>/est30/<version>/libest30_db.so   the data-access library the
#                                                    programs and the plug-in share
#   share/man/man1/est30.1.gz, krelo-host.1.gz
#   share/doc/est30/copyright, changelog.gz
# The libraries are private: no other package links them, so they stay out of
# the linker's path and every binary finds them through a RUNPATH relative to
# itself ($ORIGIN). The tree then works wherever it is unpacked, which the
# package test relies on. Translations are compiled into libest30.so (Qt
# resources); the PDF writer's fonts are those of fonts-liberation, which the
# package depends on.

include(GNUInstallDirs)
# The library directory of the installed tree: Debian's multiarch folder
# whatever the prefix (GNUInstallDirs picks it only for /usr, and the package
# must not depend on the prefix the build was configured with).
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(est30_libdir "lib/${CMAKE_LIBRARY_ARCHITECTURE}")
else()
  set(est30_libdir "${CMAKE_INSTALL_LIBDIR}")
endif()
set(EST30_INSTALL_LIBDIR "${est30_libdir}" CACHE PATH "Library directory the module's private folder goes under")

set(EST30_PRIVATE_LIBDIR "${EST30_INSTALL_LIBDIR}/est30/${PROJECT_VERSION}")
file(RELATIVE_PATH est30_bin_to_private "/${CMAKE_INSTALL_BINDIR}" "/${EST30_PRIVATE_LIBDIR}")

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The plug-in finds libest30_db.so beside itself.
set_target_properties(est30_plugin PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(est30 krelo-host PROPERTIES INSTALL_RPATH "$ORIGIN/${est30_bin_to_private}")
# krelo-host loads the plug-in by its bare name, so the dynamic loader looks
# in krelo-host's own RUNPATH: the private folder once installed, the plug-in's
# build folder before.
set_property(TARGET krelo-host APPEND PROPERTY BUILD_RPATH "$<TARGET_FILE_DIR:est30_plugin>")

install(TARGETS est30 krelo-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS est30_db est30_plugin LIBRARY DESTINATION ${EST30_PRIVATE_LIBDIR} NAMELINK_SKIP)

set(EST30_PACKAGE_MAINTAINER "EST30 maintainers <maintainers@users.noreply.c-seed-938c2c9e.example>"
  CACHE STRING "Maintainer named in the Debian package")
# SOURCE_DATE_EPOCH, when set, fixes the date (reproducible builds).
string(TIMESTAMP EST30_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_SOURCE_DIR}/cmake/package/changelog.in ${CMAKE_BINARY_DIR}/package/changelog @ONLY)

# Manual pages and the package's documents, compressed as Debian wants them
# (gzip -n: no name or time stamp, so the same sources give the same bytes).
set(est30_gzipped)
foreach(in ${CMAKE_SOURCE_DIR}/doc/est30.1 ${CMAKE_SOURCE_DIR}/doc/krelo-host.1 ${CMAKE_BINARY_DIR}/package/changelog)
  get_filename_component(name ${in} NAME)
  set(out ${CMAKE_BINARY_DIR}/package/${name}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND gzip -9nc ${in} > ${out}
    DEPENDS ${in}
    COMMENT "Compressing ${name}"
    VERBATIM)
  list(APPEND est30_gzipped ${out})
endforeach()
add_custom_target(est30_package_docs ALL DEPENDS ${est30_gzipped})

install(FILES ${CMAKE_BINARY_DIR}/package/est30.1.gz ${CMAKE_BINARY_DIR}/package/krelo-host.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/package/copyright ${CMAKE_BINARY_DIR}/package/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
