# The program's layers: each folder of src/ and the folders it may use
# directly (what those use comes with them). Nothing may reach a layer that
# is not below it here: src/CMakeLists.txt checks the links when it
# configures, and the test layers_include_downward checks every #include.
set(TESSALY_LAYERS arith files branding grid platform help report print update ui app)
set(TESSALY_LAYER_USES_arith "")
set(TESSALY_LAYER_USES_files "")
set(TESSALY_LAYER_USES_branding "")
set(TESSALY_LAYER_USES_grid arith)
set(TESSALY_LAYER_USES_platform branding)
set(TESSALY_LAYER_USES_help platform)
set(TESSALY_LAYER_USES_report grid files branding)
set(TESSALY_LAYER_USES_print report platform)
set(TESSALY_LAYER_USES_update platform arith files)
set(TESSALY_LAYER_USES_ui grid files platform print update)
set(TESSALY_LAYER_USES_app ui help update)
# The libraries each layer builds.
set(TESSALY_LAYER_TARGETS_arith tessaly_arith)
set(TESSALY_LAYER_TARGETS_files tessaly_files)
set(TESSALY_LAYER_TARGETS_branding tessaly_branding)
set(TESSALY_LAYER_TARGETS_grid tessaly_grid)
set(TESSALY_LAYER_TARGETS_platform tessaly_platform)
set(TESSALY_LAYER_TARGETS_help tessaly_helpwindow)
set(TESSALY_LAYER_TARGETS_report tessaly_report)
set(TESSALY_LAYER_TARGETS_print tessaly_print)
set(TESSALY_LAYER_TARGETS_update tessaly_update)
set(TESSALY_LAYER_TARGETS_ui tessaly_ui_core tessaly_ui)
set(TESSALY_LAYER_TARGETS_app tessaly_appsettings_core tessaly_appsettings tessaly)

# tessaly_layers_below(<layer> <variable>): every layer <layer> may use,
# directly or through another.
function(tessaly_layers_below layer variable)
  set(found "")
  set(pending ${TESSALY_LAYER_USES_${layer}})
  while(pending)
    list(POP_FRONT pending next)
    if(NOT next IN_LIST found)
      list(APPEND found ${next})
      list(APPEND pending ${TESSALY_LAYER_USES_${next}})
    endif()
  endwhile()
  set(${variable} ${found} PARENT_SCOPE)
endfunction()
