/*
 * Checks the names in order, skipping empty ones, and stops at the first whose holder is Special
 * or System, so a later refusal shows only once the earlier one is gone.
 */
#include "app/document/cutfile/never_replaced.h"

#include "platform/name_replacement.h"

std::string NeverReplacedName(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (name.empty())
            continue;
        const platform::StandingName standing = platform::WhatStandsAt(name);
        if (standing.holder != platform::NameHolder::Special &&
            standing.holder != platform::NameHolder::System)
            continue;
        return name + " (" +
               platform::RefusalReason(standing, platform::ReplacementRefusal(standing)) + ")";
    }
    return {};
}
