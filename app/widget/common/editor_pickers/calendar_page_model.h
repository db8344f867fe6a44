#pragma once

#include <QAbstractTableModel>
#include <QDate>
#include <optional>

// The days of one calendar page: a month, two weeks or one week, in rows of seven starting on
// Sunday. Days outside the allowed range are shown but cannot be picked.
class CalendarPageModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Format { Month, TwoWeeks, Week };
    enum Role {
        DateRole = Qt::UserRole + 1, // QDate
        TodayRole,                   // bool
        ChosenRole,                  // bool
        OutsideRole,                 // bool: a day of a neighbouring month on a month page
    };

    CalendarPageModel(const QDate &today, const QDate &first, const QDate &last, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    static QString formatName(Format format);
    static QLocale locale();

    Format format() const { return m_format; }
    // Shows the page of `format` that holds `day`.
    void show(Format format, const QDate &day);
    // Where a format switch lands: the focused day when this page shows it, otherwise the month
    // the title names.
    QDate anchorFor(const QDate &focused) const;

    QDate today() const { return m_today; }
    QDate pageStart() const { return m_start; }
    QDate pageEnd() const { return m_start.addDays(7 * m_weeks - 1); }
    bool holds(const QDate &day) const;
    // The day lies in the range that may be picked.
    bool allows(const QDate &day) const { return day >= m_first && day <= m_last; }
    QDate dateAt(const QModelIndex &index) const;
    QModelIndex indexOf(const QDate &day) const;
    // The month the title names: the month of a month page, otherwise the one most of the page lies in.
    QDate titleMonth() const;
    QString title() const;

    bool canGoBack() const;
    bool canGoForward() const;
    void previousPage();
    void nextPage();

    std::optional<QDate> chosen() const { return m_chosen; }
    void setChosen(const QDate &day);

signals:
    void pageChanged();

private:
    void setPage(const QDate &month, const QDate &start, int weeks);

    QDate m_today, m_first, m_last;
    Format m_format = Format::Month;
    QDate m_month; // first day of the month shown (month pages)
    QDate m_start; // the Sunday the page starts on
    int m_weeks = 6;
    std::optional<QDate> m_chosen;
};
