# Where an installed copy keeps its files, relative to the installation prefix. The programs go to
# the usual bin folder; the shared database layer and the module are private libraries of these
# programs, kept in a folder of their own under the multiarch library folder and found through the
# programs' RUNPATH ($ORIGIN-relative), never on the system's library path.
include(GNUInstallDirs)

if(CMAKE_LIBRARY_ARCHITECTURE)
  set(TALQO_INSTALL_PRIVATE_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/talqo)
else()
  set(TALQO_INSTALL_PRIVATE_LIBDIR lib/talqo)
endif()
set(TALQO_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/talqo-desossa)

# The private library folder as seen from the programs' folder ("../lib/x86_64-linux-gnu/talqo"):
# the RUNPATH of the installed programs and the place where the host looks for the module.
file(RELATIVE_PATH TALQO_PRIVATE_LIBDIR_FROM_BINDIR
  /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${TALQO_INSTALL_PRIVATE_LIBDIR})

# The package's data folder as seen from the programs' folder ("../share/talqo-desossa"): where the
# module finds the files it ships when they are not beside the program.
file(RELATIVE_PATH TALQO_DATADIR_FROM_BINDIR
  /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${TALQO_INSTALL_DATADIR})
