// Installing the two save documents from the package and merging the durable values of
// PermanentData.xml into the freshly installed save file at every start.
#pragma once

#include <string>

namespace savestore {

/// True when the document exists (and can be opened) in the writable folder.
bool isFileExist(const std::string& name);
/// Installs the packaged template of `name`: the save file always, any other document only when it
/// is missing. A missing template or an unwritable folder leaves what is there (logged).
bool installDocument(const std::string& name);
/// Copies the durable values of PermanentData.xml into the save file and saves it. An unreadable
/// PermanentData.xml is set aside as PermanentData.xml.bad and the template installed in its place;
/// an element or attribute it lacks leaves the template's value.
bool mergePermanentIntoSave();

}  // namespace savestore
