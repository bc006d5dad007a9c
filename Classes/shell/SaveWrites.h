// Writing the save documents: atomically, and without losing a change the disk refused. A save
// that cannot be written is kept in memory as the process's current document of its path: loads
// of that path read it, the next save writes it along, and it is tried again until it is on disk.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace savestore {

class Document;

/// Writes the bytes to a temporary file in the same folder, flushes, syncs and renames it over
/// `path`. A failure leaves the old file as it was and is logged. Raw: nothing is kept.
bool writeFileAtomically(const std::string& path, const std::string& bytes);
/// Writes every (path, bytes) to its temporary file before renaming any, then renames them in
/// the given order. A failed write changes no file; a failed rename stops there. Raw: nothing is
/// kept.
bool writeFilesAtomically(const std::vector<std::pair<std::string, std::string>>& files);

/// Saves a whole document to `path`, with any kept document (below). True when it is on disk; when
/// not, it is kept and written later.
bool saveDocument(const Document& document, const std::string& path);
/// Saves the bytes of a whole document (a template being installed) to `path`, as saveDocument does.
bool saveDocumentBytes(const std::string& path, const std::string& bytes);
/// Saves the save file and PermanentData.xml of the writable folder together: both are written
/// before either is renamed, and PermanentData.xml is renamed first. A change is then in both or
/// in neither, or in PermanentData.xml alone, from which the next start restores the save file.
/// True when both are on disk; when not, they are kept and written later.
bool saveBothDocuments(const Document& save, const Document& permanent);

/// Kept documents: what a save could not write. Each stands for its file for the rest of the
/// process until it is written: loadDocument reads it instead of the older file, every later save
/// writes all of them with its own (PermanentData.xml renamed first), and while any is kept they
/// are tried again on a frame at most once a second of game time. The log says once that they
/// wait and once that they are written. Game state: render thread or the game-state lock.
bool hasKeptDocuments();
/// The kept bytes of `path`; false when none are kept for it.
bool keptDocument(const std::string& path, std::string& bytes);
/// Tries the kept documents once, now (the return to the foreground, the end of the game). True
/// when none is left kept.
bool writeKeptDocuments();
/// Runs each time the last kept document was written, after that write; null removes it.
void setKeptDocumentsWrittenHook(std::function<void()> hook);

/// A seam for tests: while set, writing a file whose target path it accepts fails as on a full
/// disk. Null ends it.
void setWriteFault(std::function<bool(const std::string& path)> fails);
/// Nothing kept, no hook, no fault (tests).
void resetSaveWrites();

}  // namespace savestore
