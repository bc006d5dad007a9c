// Installing the two save documents from the package at every start, restoring the durable values
// when PermanentData.xml is lost, and merging them into the freshly installed save file.
#pragma once

#include <string>

namespace savestore {

/// True when the document is a regular file in the writable folder.
bool isFileExist(const std::string& name);
/// Whether the documents can go into that folder: it exists, is a folder and may be written.
bool isUsableFolder(const std::string& path);
/// Removes the temporary files a save killed half-way left beside the documents. Only one process
/// uses the folder (the desktop host locks it before the game starts), so none is a save in flight.
void removeStaleTemporaries();

/// Installs the packaged template of `name`: the save file always, any other document only when
/// it is not readable. Whatever unreadable thing stood at the name is first set aside as
/// NAME.bad (NAME.bad.1, ... when taken), never deleted. A PermanentData.xml that is missing or
/// unreadable is rebuilt from the durable values of the previous save file when that is readable,
/// so this runs before the save file is reinstalled. A readable PermanentData.xml that lacks a
/// durable element or attribute of its template gets it back, with the previous save file's value
/// where that is whole base64, else the template's. A missing template or no reported folder
/// leaves what is there (logged); a document the disk refuses is kept by the save store
/// (SaveWrites.h) and loaded in place of the file until it is written.
bool installDocument(const std::string& name);
/// Copies the durable values of PermanentData.xml into the save file and saves it. Counters pair
/// by element name; an element or attribute without a partner keeps the template's value, and one
/// the save file lacks is first added from its template. An
/// unreadable PermanentData.xml is first installed again as above.
bool mergePermanentIntoSave();
/// The start: stale temporaries removed, PermanentData.xml and the save file installed, merged.
bool installAndMergeDocuments();

}  // namespace savestore
