/*
 * Converts filters written as "description|pattern" pairs into Qt name filters, and runs a
 * QFileDialog from a TBrowseRequest, mapping its filter index, counted from 1, into the dialog and
 * back out again.
 */
#include "app/FileDialogs.h"

#include <QDir>
#include <QFileDialog>

QStringList QtNameFilters(const QString& Filter)
{
    const QStringList pieces = Filter.split(QLatin1Char('|'));
    QStringList filters;
    // Pieces are read in pairs, and an unpaired last piece is ignored: "Maps (*.dbm)|*.dbm|All
    // (*.*)|*.*" gives "Maps (*.dbm)" and "All (*)".
    for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
        QString description = pieces[i];
        // The description's own " (...)" is cut so the patterns are not shown twice; paren > 0
        // keeps a description that starts with " (".
        const qsizetype paren = description.lastIndexOf(QLatin1String(" ("));
        if (paren > 0 && description.endsWith(QLatin1Char(')')))
            description.truncate(paren);
        QStringList patterns = pieces[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        filters << description + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

TBrowseResult TQtFileDialogs::Browse(QWidget* Parent, const TBrowseRequest& Request)
{
    QFileDialog dialog(Parent, Request.Title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);  // a name of a file still to be made is fine
    dialog.setOption(QFileDialog::ReadOnly, false);
    const QStringList filters = QtNameFilters(Request.Filter);
    dialog.setNameFilters(filters);
    // An index outside 1 to the filter count leaves the dialog's default choice.
    if (Request.FilterIndex >= 1 && Request.FilterIndex <= filters.size())
        dialog.selectNameFilter(filters[Request.FilterIndex - 1]);
    // A folder that does not exist is ignored, and the dialog starts where it would by default.
    if (!Request.InitialFolder.isEmpty() && QDir(Request.InitialFolder).exists())
        dialog.setDirectory(Request.InitialFolder);
    if (!Request.InitialName.isEmpty())
        dialog.selectFile(Request.InitialName);

    TBrowseResult result;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return result;
    result.Accepted = true;
    result.FileName = dialog.selectedFiles().constFirst();
    // A filter not found in the list gives -1 from indexOf, and so an index of 0.
    result.FilterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return result;
}
