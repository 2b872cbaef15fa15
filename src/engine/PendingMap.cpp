#include "engine/PendingMap.h"

#include "db/jet/StaleRunFiles.h"
#include "engine/EngineError.h"
#include "engine/RunFileNames.h"
#include "platform/Paths.h"
#include "util/FileSystem.h"
#include "util/NoReplaceRename.h"
#include "util/UTILS.h"

#include <cctype>
#include <filesystem>
#include <optional>
#include <vector>

namespace {

constexpr const char* kNewMarker = ".new-";
constexpr const char* kOldMarker = ".old-";
// Room after the stem for the longest name a run makes beside a map: the
// Harrow writer's scratch file "<stem>.new-<pid>.writing-<pid>.sort".
constexpr std::size_t kRunFileRoom = 48;
// Files SQLite keeps beside a database: its rollback journal and write-ahead
// log.  They belong to the file, not to its name: they go where it goes.
constexpr const char* kSideFileSuffixes[] = {"-journal", "-wal"};

std::string Stem(const std::string& destPath)
{
    return RunFileStem(destPath, kRunFileRoom);
}

// Moves the side files of `from` to those of `to`; where `from` has none,
// any of `to` go, as they belonged to the file `to` named before.
void MoveSideFiles(const std::string& from, const std::string& to)
{
    for (const char* suffix : kSideFileSuffixes) {
        if (qm::NameExists(from + suffix))
            qm::RenameReplacing(from + suffix, to + suffix);
        else
            qm::RemoveName(to + suffix);
    }
}

// Gives the side files of `from` back to `to` where `to` has none of its own.
void ReturnSideFiles(const std::string& from, const std::string& to)
{
    for (const char* suffix : kSideFileSuffixes)
        if (qm::NameExists(from + suffix) && !qm::NameExists(to + suffix))
            qm::RenameReplacing(from + suffix, to + suffix);
}

bool IsDigits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The backup number of a holder's name "<stem>.old-<pid>-<n>", or -1 when
// `rest` (what follows "<stem>.old-") is no such name.
int HolderBackupNumber(const std::string& rest)
{
    std::size_t dash = rest.find('-');
    if (dash == std::string::npos || !IsDigits(rest.substr(0, dash)) || !IsDigits(rest.substr(dash + 1)) ||
        rest.size() - dash > 6)
        return -1;
    return std::stoi(rest.substr(dash + 1));
}

// The old map that a killed run left under a second name: back under its
// own name when the new map never took it, on to the backup name when it did.
void SettleHeldMap(const std::string& holder, const std::string& destPath, const std::string& backupPath)
{
    std::optional<qm::FileIdentity> held = qm::IdentifyFile(holder);
    if (!held)
        return;
    std::optional<qm::FileIdentity> current = qm::IdentifyFile(destPath);
    if (!current) {
        if (qm::RenameNoReplace(holder, destPath))
            ReturnSideFiles(holder, destPath);
        return;
    }
    if (*current == *held) {
        ReturnSideFiles(holder, destPath);
        qm::RemoveName(holder);
        return;
    }
    if (qm::RenameReplacing(holder, backupPath))
        MoveSideFiles(holder, backupPath);
}

// Every name in the folder of `stem` that begins with its file name and then `marker`.
std::vector<std::string> NamesBeginningWith(const std::string& stem, const std::string& marker)
{
    namespace fs = std::filesystem;
    const std::string prefix = platform::Utf8FromPath(platform::PathFromUtf8(stem).filename()) + marker;
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(platform::PathFromUtf8(qm::FolderOf(stem)), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = platform::Utf8FromPath(it->path().filename());
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0)
            names.push_back(name.substr(prefix.size()));
    }
    return names;
}

}  // namespace

void ClearAbandonedRunFiles(const std::string& destPath)
{
    const std::string stem = Stem(destPath);
    // Under the map's lock every such name is a killed run's: an old map
    // held under a second name first, then whatever is left.
    for (const std::string& rest : NamesBeginningWith(stem, kOldMarker)) {
        int number = HolderBackupNumber(rest);
        if (number >= 0)
            SettleHeldMap(stem + kOldMarker + rest, destPath, BackupFileName(destPath, number));
    }
    for (const char* marker : {kNewMarker, kOldMarker})
        for (const std::string& rest : NamesBeginningWith(stem, marker))
            qm::RemoveName(stem + marker + rest);
    // What runs that wrote a Harrow map straight beside it left.
    for (const char* marker : {".writing-", ".creating-"})
        RemoveStaleRunFiles(destPath, marker);
}

PendingMap::PendingMap(std::string destPath, std::string backupPath, int backupNumber)
    : destPath_(std::move(destPath)), backupPath_(std::move(backupPath))
{
    ClearAbandonedRunFiles(destPath_);
    const std::string stem = Stem(destPath_);
    const std::string pid = std::to_string(qm::CurrentProcessId());
    tempPath_ = stem + kNewMarker + pid;
    holderPath_ = stem + kOldMarker + pid + "-" + std::to_string(backupNumber);
}

PendingMap::~PendingMap()
{
    if (committed_)
        return;
    // The new map and everything its store kept beside it.
    qm::RemoveName(tempPath_);
    const std::string stem = Stem(destPath_);
    const std::string ownName = tempPath_.substr(stem.size() + std::char_traits<char>::length(kNewMarker));
    for (const std::string& rest : NamesBeginningWith(stem, kNewMarker))
        if (rest.compare(0, ownName.size(), ownName) == 0 &&
            (rest.size() == ownName.size() ||
             !std::isdigit(static_cast<unsigned char>(rest[ownName.size()]))))
            qm::RemoveName(stem + kNewMarker + rest);
}

void PendingMap::CreateFile()
{
    if (qm::FileStatus created = qm::CreateOwnerOnlyFile(tempPath_); !created)
        throw EConvertError("Cannot create the new map beside " + destPath_ + " (" + tempPath_ +
                            "): " + created.Reason());
}

void PendingMap::Commit()
{
    auto fail = [&](const std::string& what) {
        throw EConvertError("Cannot put the new map in place as " + destPath_ + ": " + what);
    };
    for (const char* suffix : kSideFileSuffixes)
        if (qm::NameExists(tempPath_ + suffix))
            fail("its store left " + tempPath_ + suffix + " unfinished");
    // The new map is not flushed to the disk first: the commit guards against
    // a run that fails or dies, not against the machine losing power, and a
    // flush of a large map costs more than a run may spend here (bench/run).
    if (!qm::IdentifyFile(destPath_)) {
        if (qm::FileStatus given = qm::SetNewFilePermissions(tempPath_); !given)
            fail(given.Reason());
        if (qm::FileStatus moved = qm::RenameNoReplace(tempPath_, destPath_); !moved)
            fail(moved.Reason());
        committed_ = true;
        return;
    }
    // A map another program holds open cannot be replaced (Windows): found
    // before anything is moved.
    if (qm::FileStatus replaceable = qm::Replaceable(destPath_); !replaceable)
        fail(replaceable.Reason());
    if (qm::FileStatus given = qm::CopyPermissions(destPath_, tempPath_); !given)
        fail(given.Reason());
    // A second name for the old map, so that its own never goes empty; where
    // the file system has no links, a rename (the name is empty for the
    // moment between two renames).
    if (!qm::LinkFile(destPath_, holderPath_))
        if (qm::FileStatus held = qm::RenameNoReplace(destPath_, holderPath_); !held)
            fail("cannot set the old map aside as " + holderPath_ + ": " + held.Reason());
    MoveSideFiles(destPath_, holderPath_);
    if (qm::FileStatus replaced = qm::RenameReplacing(tempPath_, destPath_); !replaced) {
        SettleHeldMap(holderPath_, destPath_, backupPath_);
        fail(replaced.Reason());
    }
    if (qm::FileStatus backedUp = qm::RenameReplacing(holderPath_, backupPath_); !backedUp) {
        // The old map goes back under its name, the new one with it.
        qm::RenameReplacing(holderPath_, destPath_);
        ReturnSideFiles(holderPath_, destPath_);
        fail("cannot move the old map to its backup name " + backupPath_ + ": " + backedUp.Reason());
    }
    MoveSideFiles(holderPath_, backupPath_);
    committed_ = true;
}
