#pragma once
// One row of a column: a field with its caption in a 45-pixel margin to its
// left.  The caption is vertically centred on the field and turns bold while
// the field has keyboard focus.

#include <QWidget>

class QLabel;

class TLabeledField : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLabelMargin = 45;
    static constexpr int kRowHeight = 21;

    QLabel* Label() const { return label_; }
    QString LabelText() const;
    // True while the caption shows the focused look.
    bool LabelBold() const;

protected:
    TLabeledField(const QString& LabelText, QWidget* Parent);
    // Puts the field into the row (right of the margin) and watches its focus.
    void SetField(QWidget* Field);
    // Further widgets of the row, right of the field (the Browse button).
    void AddTrailing(QWidget* Widget);

    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void SetLabelBold(bool Bold);

    QLabel* label_;
    QWidget* field_ = nullptr;
};
