#pragma once
int App();
