// What the card skills read and change of a Team: its hit points and the cap a heal stops at.
#pragma once

class Team;

double& cardTeamHp(Team& team);
/// hpMax + hpMaxCardAdd (the tech part is left out).
double cardTeamHealCap(const Team& team);
