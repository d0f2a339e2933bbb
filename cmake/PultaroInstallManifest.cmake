# The list of installed files that `cmake --install` writes into the build
# tree once everything is installed. A user installing under a prefix of
# their own from a tree another user built (root) can't write there: the
# installation stands, and only its list is left out, instead of the whole
# install failing at its last step. Included last, so that this runs after
# every other install rule.
install(CODE "
  execute_process(
    COMMAND sh -c [[if [ -e \"$1\" ]; then [ -w \"$1\" ]; else [ -w \"$2\" ]; fi]] sh
            [[${PROJECT_BINARY_DIR}/install_manifest.txt]] [[${PROJECT_BINARY_DIR}]]
    RESULT_VARIABLE pn_manifest_unwritable)
  if(pn_manifest_unwritable AND NOT CMAKE_INSTALL_COMPONENT)
    message(STATUS \"Installed; the build tree is not this user's, so no install_manifest.txt is written there\")
    return()
  endif()")
