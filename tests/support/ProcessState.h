// The engine's and the game's process-wide state back to a fresh start: what EngineTest and
// GameTest stand on, and what a fuzz target resets between inputs (so it needs no GoogleTest).
#pragma once

namespace testing_support {

/// Every engine singleton as in a fresh process: the director and its dispatchers, the HTTP
/// client, the texture and sprite-frame caches, the audio engine, the file utility's folders, the
/// clocks, the engine's generator, the device's language, the message-box hook, the host's Java VM,
/// and the service logs off, which forgets what they held.
void resetEngine();

/// The game's process-wide state back to its start: the globals, the host bridge, the visible
/// area, the save store's traffic count and kept documents, the remote setting's URL and the row
/// the upgrade screen opens at.
void resetGame();

/// Keeps the audio command log, the analytics records and the message-box records, which the
/// engine keeps only when a test asks; resetEngine() turns them off again.
void keepServiceLogs();

}  // namespace testing_support
