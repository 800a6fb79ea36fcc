#pragma once
#include <QList>
#include <QObject>
#include <QPointer>

namespace platform {

// Calls `visit` for each descendant of `root` of type T, skipping any that is gone by
// its turn. A widget told of a change may rebuild its own children there and then (a
// table makes its header again for a new width), so a plain list of children can hold
// freed widgets halfway through. Children made during the walk are not visited: they
// are made for the state the walk brings about.
template <typename T, typename Visit>
void forEachLiveChild(const QObject* root, Visit visit, Qt::FindChildOptions options = Qt::FindChildrenRecursively)
{
    const QList<T*> found = root->findChildren<T*>(options);
    QList<QPointer<T>> children;
    children.reserve(found.size());
    for (T* child : found)
        children.append(child);
    for (const QPointer<T>& child : children) {
        if (child)
            visit(child.data());
    }
}

} // namespace platform
