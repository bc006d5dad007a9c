// The dialogs of the screens above the run that the run opens over itself; defined with the other
// openings in app/Screens.cpp.
#pragma once

class GameMain;
class ReviveLayer;

namespace screens {

/// The task settlement (CConvertTask) over the run after the revive offer has been declined,
/// handed what the offer holds.
void openSettlement(GameMain& run, ReviveLayer& offer);

}  // namespace screens
