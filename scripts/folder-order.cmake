# The order of the game's folders under src/, bottom floor first. A folder may include its own
# headers and those of the floors below it; an include of a higher floor is an upward arrow and
# fails the CTest check `folder_order` (scripts/check-folder-order.cmake) unless it is one of
# the exceptions below. scripts/folder-graph.cmake prints the whole graph against this order.
# Calls that would tie a low floor to a high one go through hooks (docs/ARCHITECTURE.md,
# Ownership).
set(PW_FOLDER_ORDER
  platform      # the engine, physics, drawing, interface toolkit, sound, storage, network
  core          # the event hub and the earnings average: what every game folder hears
  balance       # element tables and the formulas
  persistence   # the save and its records
  playfield     # the bodies, the grinders, the spawning, the game scene's controller
  widgets       # the game's interface kit: texts, styles, builders, marks, panel parent
  progression   # buying, the furnaces, overdrive, offline earnings, achievements
  interface     # the main screens: header, footer, element panels, settings, statistics, tour
  online        # the backend session, cloud save, the account screens
  notices       # bonuses, consent, reminders, the notices that open over the game
  shell         # the game scene assembled from every folder, the loading and transition scenes
  simulation    # the balance simulator: the real scene run headless
  app           # main(), the command line, the frame loop
)

# The upward includes that are allowed, each as "file|included header|why", the file relative to
# src/. Any other upward include fails `folder_order`. A new entry needs a reason that a hook
# (a struct of std::function the higher floor wires) cannot answer; an entry whose include is
# gone is reported by the check and by the graph, and goes.
set(PW_FOLDER_EXCEPTIONS
  # The pure formulas take the save's plain records (levels, the grinder and material records)
  # as arguments, and the records name the elements of balance: the record headers hold data
  # only. The game's names for the formulas take no arguments and stay as thin facades that pass
  # the live record; they read it from SaveGameController.
  "balance/GeneralUpgradeTable.h|persistence/GeneralUpgradeModel.h|the upgrade table names the saved level fields"
  "balance/GrinderCalculations.h|persistence/GeneralUpgradeModel.h|the grinder formulas take the upgrade levels"
  "balance/GrinderCalculations.h|persistence/GrinderSaveData.h|the grinder formulas take the grinder record"
  "balance/MaterialCalculations.h|persistence/GeneralUpgradeModel.h|the material formulas take the upgrade levels"
  "balance/MaterialCalculations.h|persistence/MaterialSaveData.h|the material formulas take the material record"
  "balance/BaseCalculations.cpp|persistence/SaveFileModel.h|the element availability takes the save record"
  "balance/BaseCalculations.cpp|persistence/SaveGameController.h|the facade passes the live record"
  "balance/GeneralUpgradeFacade.cpp|persistence/SaveGameController.h|the facades pass the live record"
  "balance/GrinderCalculations.cpp|persistence/SaveGameController.h|the facade passes the live record"
  "balance/MaterialCalculations.cpp|persistence/SaveGameController.h|the facades in this file pass the live record"
  # Number texts follow the player's scientific-notation setting, kept in the save: the form is an
  # argument of the pure overload, and the names without it pass the live setting.
  "balance/NumberCache.cpp|persistence/SaveGameController.h|the facade in this file passes the live notation setting"
  # The field rolls for a bomb and a gem with GeneralUpgradeController::RollForBomb/RollForGem,
  # the game's names for the two rolls, which read the general upgrades' chances.
  "playfield/MaterialController.cpp|progression/GeneralUpgradeController.h|the gem roll is the general upgrades'"
  "playfield/SpawnController.cpp|progression/GeneralUpgradeController.h|the bomb roll is the general upgrades'"
  # The overdrive installs the header's overdrive hooks (start, time left, run time) while it
  # exists and clears them when it goes, as the game's overdrive owns its button.
  "progression/OverDriveController.cpp|interface/Header.h|the overdrive owns the header's overdrive hooks"
  # The account scene is the game scene with the account screen opened over it: it builds the
  # whole game scene (the statistics preview, which does the same, lives in app/).
  "online/OnlineLayouts.cpp|shell/GameScene.h|the account scene builds the game scene"
  # The online side starts before the first scene and wires the loading scene's hooks (the log
  # receiver, the start-up connection), which it clears when it stops.
  "online/OnlineServices.cpp|shell/LoadingScreen.h|the online start wires the loading scene's hooks"
)

# Scans src/ of ROOT. Sets, in the caller's scope:
#   PW_FOUND_FOLDERS     the folders of src/ in the declared order (unplaced ones last)
#   PW_UNPLACED_FOLDERS  folders of src/ the order does not name
#   PW_N_<from>_<to>     the number of #include lines of <from> that name a header of <to>
#   PW_REACH_<a>_<b>     TRUE when <a> reaches <b> along the arrows
#   PW_UPWARD_INCLUDES   "file|header" of every include that points up the order
macro(pw_scan_folder_includes ROOT)
  file(GLOB entries LIST_DIRECTORIES true RELATIVE "${ROOT}/src" "${ROOT}/src/*")
  set(PW_FOUND_FOLDERS "")
  set(PW_UNPLACED_FOLDERS "")
  foreach(folder IN LISTS PW_FOLDER_ORDER)
    if(IS_DIRECTORY "${ROOT}/src/${folder}")
      list(APPEND PW_FOUND_FOLDERS ${folder})
    endif()
  endforeach()
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY "${ROOT}/src/${entry}" AND NOT entry IN_LIST PW_FOLDER_ORDER)
      list(APPEND PW_UNPLACED_FOLDERS ${entry})
    endif()
  endforeach()
  list(SORT PW_UNPLACED_FOLDERS)
  list(APPEND PW_FOUND_FOLDERS ${PW_UNPLACED_FOLDERS})
  foreach(a IN LISTS PW_FOUND_FOLDERS)
    foreach(b IN LISTS PW_FOUND_FOLDERS)
      set(PW_N_${a}_${b} "")
      set(PW_REACH_${a}_${b} FALSE)
    endforeach()
  endforeach()
  set(PW_UPWARD_INCLUDES "")
  file(GLOB_RECURSE sources RELATIVE "${ROOT}/src" "${ROOT}/src/*.h" "${ROOT}/src/*.cpp")
  list(SORT sources)
  foreach(source IN LISTS sources)
    string(REGEX REPLACE "/.*" "" from "${source}")
    if(NOT from IN_LIST PW_FOUND_FOLDERS)
      continue()
    endif()
    file(STRINGS "${ROOT}/src/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z0-9_]+/")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
      string(REGEX REPLACE "/.*" "" to "${header}")
      if(to STREQUAL from OR NOT to IN_LIST PW_FOUND_FOLDERS)
        continue()
      endif()
      if(PW_N_${from}_${to})
        math(EXPR PW_N_${from}_${to} "${PW_N_${from}_${to}} + 1")
      else()
        set(PW_N_${from}_${to} 1)
      endif()
      set(PW_REACH_${from}_${to} TRUE)
      pw_folder_is_upward("${from}" "${to}" up)
      if(up)
        list(APPEND PW_UPWARD_INCLUDES "${source}|${header}")
      endif()
    endforeach()
  endforeach()
  # Reachability by Floyd-Warshall: a dozen folders.
  foreach(k IN LISTS PW_FOUND_FOLDERS)
    foreach(a IN LISTS PW_FOUND_FOLDERS)
      if(PW_REACH_${a}_${k})
        foreach(b IN LISTS PW_FOUND_FOLDERS)
          if(PW_REACH_${k}_${b})
            set(PW_REACH_${a}_${b} TRUE)
          endif()
        endforeach()
      endif()
    endforeach()
  endforeach()
endmacro()

# Sets OUT to TRUE when an include of FROM naming a header of TO points up the order; FALSE
# also when either folder is unplaced.
function(pw_folder_is_upward FROM TO OUT)
  list(FIND PW_FOLDER_ORDER "${FROM}" i)
  list(FIND PW_FOLDER_ORDER "${TO}" j)
  if(i GREATER_EQUAL 0 AND j GREATER i)
    set(${OUT} TRUE PARENT_SCOPE)
  else()
    set(${OUT} FALSE PARENT_SCOPE)
  endif()
endfunction()
