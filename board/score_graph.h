#pragma once

#include <QWidget>
#include <vector>

// A small graph of the scores over the game, from White's side: above the
// middle line White stands better, below it Black. Scores beyond ten pawns
// (and mates) are drawn at the edge.
class ScoreGraph : public QWidget {
    Q_OBJECT
public:
    static constexpr int REACH_CENTIPAWNS = 1000;

    explicit ScoreGraph(QWidget* parent = nullptr);
    void set_scores(std::vector<int> centipawns);
    [[nodiscard]] const std::vector<int>& scores() const { return scores_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<int> scores_;
};
