#pragma once
int Vain();
