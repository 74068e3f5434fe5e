// What the grid windows answer to the data side's grid questions (datamgr/grids/gridservices.h),
// installed at start-up.
#pragma once

void InstallGridAnswers();
