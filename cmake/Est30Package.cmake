# The Debian package est30_<version>_<arch>.deb, built by CPack from the
# install rules (scripts/package.sh runs it). One package for all three: the
# demo host loads the module from the private folder beside its own, and a
# second package would only split 150 kB off while tying the two versions.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "est30")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "KRELO")
set(CPACK_PACKAGE_CONTACT "${EST30_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "production-lots blocked report module of the KRELO ERP")

set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${EST30_PACKAGE_MAINTAINER}")
# The long text; CPack puts the summary above it as the synopsis. (No double
# quotes: they do not survive the trip through CPackConfig.cmake.)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The report EST30, Relatório Produção Bloqueada, of a meat-processing
plant's ERP: production lots that are blocked, or were unblocked, in stock,
grouped by production line, product and traceability code, previewed,
printed or exported as PDF or spreadsheet.
.
The package holds the module a host loads (libest30.so, in a private
folder under the library directory), the est30 command-line tool (demo
database, SQL console, headless report to PDF, XLSX or CSV) and krelo-host,
a small host that plays the ERP.")

# Library dependencies are read from the binaries by dpkg-shlibdeps, which
# follows the $ORIGIN RUNPATHs to the private libraries in the package
# itself. The fonts are data files no binary links, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

include(CPack)
