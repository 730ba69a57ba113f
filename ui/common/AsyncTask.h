#pragma once

#include "core/system/QtHandOver.h"

#include <QRunnable>

#include <functional>
#include <utility>

/// A function for Qt's thread pool, which deletes the task once it has run. It must not touch widgets.
class AsyncTask final : public QRunnable {
public:
    explicit AsyncTask(std::function<void()> function) : function(std::move(function)) { Velmo::QtHandOver::Give(); }

    void run() override {
        Velmo::QtHandOver::Take();
        function();
    }

private:
    std::function<void()> function;
};
