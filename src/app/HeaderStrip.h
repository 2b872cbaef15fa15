#pragma once
// A header strip with one section that spans its whole width ("Source",
// "Destination"); sorting is off and the section is not clickable.

#include <QHeaderView>

class QStandardItemModel;

class THeaderStrip : public QHeaderView {
    Q_OBJECT
public:
    static constexpr int kHeight = 17;

    THeaderStrip(const QString& Section, QWidget* Parent);

    QString SectionText() const;

private:
    QStandardItemModel* model_;
};
