#pragma once
// A run's new map, written under a temporary name beside its destination and
// put in place only once its store has closed cleanly.  Until then every
// file is as it was: a run that fails, is cancelled or is killed changes
// nothing, and the destination's name holds a complete map at every moment.
//
// Names beside the map "<map>" (the caller holds the map's lock, so no other
// run of ours writes them meanwhile):
//   <map>.new-<pid>        the new map while it is written, owner-only, with
//                          whatever its store keeps beside it under names
//                          that begin with it (journal, scratch files)
//   <map>.old-<pid>-<n>    a second name of the old map while the new one
//                          takes its name; n numbers the backup name
// The commit, when a map is there already:
//   1. link <map>.old-… to the old map (the map keeps its name);
//   2. rename the new map over <map>: from here the run has succeeded;
//   3. rename <map>.old-… over the backup name, replacing an older backup.
// A run killed before step 2 leaves only names that the next run's clean-up
// removes; one killed between 2 and 3 leaves the old map under its second
// name, which that clean-up moves on to the backup name.

#include <string>

class PendingMap {
public:
    // Clears what killed runs left beside `destPath` (see above); the new
    // map will go to `destPath`, an old one there to `backupPath`, the
    // backup name numbered `backupNumber` (BackupFileName).
    PendingMap(std::string destPath, std::string backupPath, int backupNumber);
    // Removes the new map and everything beside it unless it was committed.
    ~PendingMap();
    PendingMap(const PendingMap&) = delete;
    PendingMap& operator=(const PendingMap&) = delete;

    // The name the run writes its map under.
    const std::string& Path() const { return tempPath_; }
    // Creates the empty file under Path(), readable by its owner only until
    // it is committed.  Raises EConvertError.
    void CreateFile();
    // Puts the finished map in place with the permissions of the map it
    // replaces (or of a new file), the old map under the backup name.
    // Raises EConvertError with every file as it was.
    void Commit();

private:
    std::string destPath_;
    std::string backupPath_;
    std::string tempPath_;
    std::string holderPath_;
    bool committed_ = false;
};

// Removes or settles what killed runs left beside the map at `destPath`
// (see above).  The caller holds the map's lock.
void ClearAbandonedRunFiles(const std::string& destPath);
