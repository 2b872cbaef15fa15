#pragma once
// The Browse dialog of a file field, behind a small interface so that tests
// can answer it without a real dialog.

#include <QString>
#include <QStringList>

class QWidget;

// What a file field asks of its dialog.  `Filter` is written as pairs
// "description|pattern|description|pattern..."; `FilterIndex` counts its
// entries from 1 (0 lets the dialog show the first entry).
struct TBrowseRequest {
    QString Title;
    QString InitialName;    // the field's text, without a trailing "/"
    QString InitialFolder;  // where the dialog starts ("" = current folder)
    QString Filter;
    int FilterIndex = 0;
};

struct TBrowseResult {
    bool Accepted = false;  // closed with OK
    QString FileName;       // the full name chosen
    int FilterIndex = 0;    // the entry the dialog ended with, from 1
};

class IFileDialogs {
public:
    virtual ~IFileDialogs() = default;
    virtual TBrowseResult Browse(QWidget* Parent, const TBrowseRequest& Request) = 0;
};

// The name filters of a "description|pattern|..." filter in Qt's form
// "description (patterns)".  A pattern "*.*" becomes "*", which on this
// system also matches names without a point.
QStringList QtNameFilters(const QString& Filter);

// A file-open dialog that also accepts names of files that do not exist.
class TQtFileDialogs : public IFileDialogs {
public:
    TBrowseResult Browse(QWidget* Parent, const TBrowseRequest& Request) override;
};
