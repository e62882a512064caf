// Frame functions of the title, cut, game-over, ending, result, door and select scenes.
#pragma once

bool TitleSceneFrame();
bool EventSceneFrame();
bool GameOverSceneFrame();
bool EndingSceneFrame();
bool ResultSceneFrame();
bool DoorSceneFrame();
bool SelectSceneFrame();
