# The game's folders, from the base up, and the subsystems each may call (through their `instance`):
# the calls the game's design makes, such as a field asking GameManager whether it may spawn and the
# tutorial's arrow reading a field's shaking patch. Every game folder may include platform/ and the base
# (game/); the base includes nothing of the game. The build links each folder's library to these, and
# the seam test Seams.GameFoldersIncludeOnlyWhatTheyCall fails on any other include.
set(MM_GAME_FOLDERS game presentation economy monsters player flow)
set(MM_GAME_CALLS_game)
set(MM_GAME_CALLS_presentation)
set(MM_GAME_CALLS_economy flow player presentation)
set(MM_GAME_CALLS_monsters flow player presentation)
set(MM_GAME_CALLS_player economy flow monsters presentation)
set(MM_GAME_CALLS_flow economy monsters player)
